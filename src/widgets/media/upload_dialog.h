/*
 * Declares an overlay with a page for picked files and a page for a download address, each put
 * together by its own build method. The picking, uploading and queueing methods are coroutines,
 * while plain refresh methods bring the widgets up to date. Showing, dismissing and self-deletion
 * come from OverlayDialog.
 */
#pragma once

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include "widgets/overlay_dialog.h"

class AppButton;
class AppFormField;
class MediaController;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

// The sheet through which files enter the library: picked files uploaded one
// after another, or an address the server's download manager fetches.
// Nothing is kept between openings.
class UploadDialog : public OverlayDialog {
    Q_OBJECT

public:
    enum class FileState { Waiting, Uploading, Uploaded, Failed };

    explicit UploadDialog(MediaController& controller, QWidget* parent = nullptr);

    // These accessors hand out the dialog's own pointers. The dialog deletes itself once its
    // closing animation ends, so do not hold them past a dismissal.
    QTabBar* tabs() const { return m_tabs; }
    QPushButton* pickArea() const { return m_pick; }
    QComboBox* fileVisibility() const { return m_fileVisibility; }
    AppButton* uploadButton() const { return m_uploadButton; }
    AppFormField* addressField() const { return m_address; }
    AppFormField* nameField() const { return m_name; }
    QComboBox* quality() const { return m_quality; }
    QComboBox* downloadVisibility() const { return m_downloadVisibility; }
    AppButton* queueButton() const { return m_queueButton; }

    // Both lists are returned by value: a caller holds a snapshot that later changes in the dialog
    // do not reach.
    QStringList pickedFiles() const { return m_picked; }
    QList<FileState> fileStates() const { return m_states; }
    // The name label of each picked row.
    QList<QLabel*> fileRows() const;

    // Asks the platform's dialog for files; a cancel changes nothing.
    QCoro::Task<> pickFiles();
    // The call returns at the first wait, not when the work is done; await the task to know the
    // end.
    QCoro::Task<> uploadAll();
    QCoro::Task<> queueDownload();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildFileTab();
    QWidget* buildAddressTab();
    void refreshFiles();
    void refreshUploadButton();
    void refreshQueueButton();
    void placeSheet();

    // A reference, not owned: the controller has to outlive the dialog.
    MediaController& m_controller;
    QStringList m_picked;
    QList<FileState> m_states;
    bool m_uploading = false;
    int m_uploaded = 0;

    QWidget* m_sheet = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_pick = nullptr;
    QWidget* m_fileList = nullptr;
    QScrollArea* m_fileScroll = nullptr;
    // The layout that holds the rows, not the labels that fileRows() returns.
    QVBoxLayout* m_fileRows = nullptr;
    QComboBox* m_fileVisibility = nullptr;
    AppButton* m_uploadButton = nullptr;
    AppFormField* m_address = nullptr;
    AppFormField* m_name = nullptr;
    QComboBox* m_quality = nullptr;
    QComboBox* m_downloadVisibility = nullptr;
    AppButton* m_queueButton = nullptr;
};
