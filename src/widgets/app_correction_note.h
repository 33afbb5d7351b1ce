#pragma once

#include <QWidget>

class ElidedLabel;

// A correction made to a record, in an amber box below the content: "Not:"
// and the note under it.
class AppCorrectionNote : public QWidget {
    Q_OBJECT

public:
    explicit AppCorrectionNote(const QString& note, QWidget* parent = nullptr);

    ElidedLabel* noteLabel() const { return m_note; }

private:
    ElidedLabel* m_note;
};
