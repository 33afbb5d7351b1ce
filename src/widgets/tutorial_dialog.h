#pragma once

#include "widgets/overlay_dialog.h"
#include "widgets/tutorial_step.h"

#include <QList>

class AppButton;
class ElidedLabel;
class GlyphButton;
class PageDots;
class SurfaceBox;
class SwipePageView;

// A screen's tutorial: the title and a close button, the steps as swiped
// pages, page dots, and the buttons that page back and forth ("Geri",
// "İleri") and close it on the last page ("Anladım"). The first page of a
// longer tutorial shows "1 / N" where "Geri" would be. Every opening starts
// at the first page; nothing is kept.
class TutorialDialog : public OverlayDialog {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 480;
    static constexpr int kMaxHeight = 580;
    static constexpr int kTransitionMs = 220;

    TutorialDialog(const QString& title, QList<TutorialStep> steps, QWidget* parent = nullptr);

    const QList<TutorialStep>& steps() const { return m_steps; }
    int page() const { return m_page; }
    // The colour of the page shown.
    QColor pageColor() const;

    SwipePageView* pages() const { return m_pages; }
    PageDots* dots() const { return m_dots; }
    GlyphButton* closeButton() const { return m_close; }
    AppButton* backButton() const { return m_back; }
    AppButton* nextButton() const { return m_next; }
    AppButton* doneButton() const { return m_done; }
    ElidedLabel* counterLabel() const { return m_counter; }

    void goToPage(int page);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeader(const QString& title);
    QLayout* buildButtons();
    void onPageChanged(int page);

    QList<TutorialStep> m_steps;
    int m_page = 0;
    SurfaceBox* m_panel;
    SwipePageView* m_pages;
    PageDots* m_dots = nullptr;
    GlyphButton* m_close = nullptr;
    AppButton* m_back = nullptr;
    AppButton* m_next = nullptr;
    AppButton* m_done = nullptr;
    ElidedLabel* m_counter = nullptr;
};
