#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace stovix {

class EventLog;

// Asks for a note and logs it: "Note: " and the text, without trailing white space, as a note
// event. Cancel logs nothing.
class CLogNoteDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLogNoteDlg(EventLog& log, QWidget* parent = nullptr);

    // The note's log text for what the user typed.
    static QString NoteText(const QString& typed);

    QString Note() const { return m_note; }

public slots:
    void accept() override;

private:
    EventLog& m_log;
    QLineEdit* m_edit;
    QString m_note;
};

}  // namespace stovix
