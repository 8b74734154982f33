/*
 * Lets the user type one line and adds it to the event log as a note. OK and Enter lead to
 * accept(), which keeps the typed text for Note(), logs the version built by NoteText and then
 * closes the dialog; Cancel bypasses the logging.
 */
#include "gui/log/LogNoteDlg.h"

#include "core/log/EventLog.h"
#include "core/log/TraceNote.h"
#include "gui/kit/DialogUnits.h"

#include <QLineEdit>
#include <QPushButton>

namespace stovix {

CLogNoteDlg::CLogNoteDlg(EventLog& log, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_log(log),
      m_edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Note"));
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(345, 22));

    SetControlId(m_edit, 1085);
    units.Place(m_edit, 4, 4, 259, 14);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    units.Place(ok, 268, 4, 35, 14);
    connect(ok, &QPushButton::clicked, this, &CLogNoteDlg::accept);

    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    SetControlId(cancel, 2);
    cancel->setAutoDefault(false);
    units.Place(cancel, 306, 4, 35, 14);
    connect(cancel, &QPushButton::clicked, this, &CLogNoteDlg::reject);

    m_edit->setFocus();
}

QString CLogNoteDlg::NoteText(const QString& typed)
{
    QString text = QStringLiteral("Note: ") + typed;
    qsizetype end = text.size();
    // Trims the whole line, prefix included: "pump on  " gives "Note: pump on", while an empty
    // input gives "Note:" without its blank.
    while (end > 0 && QStringView(u" \t\n\v\f\r").contains(text[end - 1]))
        --end;
    text.truncate(end);
    return text;
}

void CLogNoteDlg::accept()
{
    // Note() returns the text exactly as typed; only the logged copy is prefixed and trimmed.
    m_note = m_edit->text();
    m_log.AddEvent(std::make_unique<TraceNote>(TraceEvent::NO_NUMBER, NoteText(m_note).toStdString()));
    QDialog::accept();
}

}  // namespace stovix
