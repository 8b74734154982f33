/*
 * Shows the three mail connection settings in edit boxes and writes them back one at a time as the
 * user leaves a box. The constructor fills the boxes and installs the page as their event filter;
 * the filter turns a loss of focus into OnFocusLost, which checks both numbers before it stores
 * anything. A flag keeps that exchange from starting again while it is under way.
 */
#include "gui/settings/OptionsLiveSupport.h"

#include "core/settings/AppSettings.h"
#include "core/strings/StringIds.h"
#include "core/strings/StringTable.h"
#include "gui/kit/MessageBox.h"
#include "gui/settings/OptionValues.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QValidator>

namespace stovix {
namespace {

// Letters become lower case as they are typed or pasted.
class LowerCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Changes the text through the reference and accepts every input, so it converts without ever
    // refusing a key.
    State validate(QString& input, int& /*position*/) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

}  // namespace

COptionsLiveSupport::COptionsLiveSupport(const OptionsContext& context, QWidget* parent) : COptionsPage(context, parent)
{
    AddGroup(QStringLiteral("Connection settings"), 0, 0, 180, 70);
    AddText(QStringLiteral("SMTP address  .........."), 8, 14, 74, 12);
    m_smtp = AddEdit(1051, 84, 14, 88, 12);
    AddText(QStringLiteral("Port  ..........................."), 8, 32, 74, 12);
    m_port = AddEdit(1052, 84, 32, 26, 12);
    AddText(QStringLiteral("(default: Port 25)"), 113, 32, 65, 12);
    AddText(QStringLiteral("Connection time out ..."), 8, 50, 74, 12);
    m_timeOut = AddEdit(1053, 84, 50, 26, 12);
    AddText(QStringLiteral("(default: 5 seconds)"), 113, 50, 65, 12);

    m_smtp->setValidator(new LowerCaseValidator(m_smtp));
    m_port->setAlignment(Qt::AlignCenter);
    m_timeOut->setAlignment(Qt::AlignCenter);

    m_smtp->setText(QString::fromStdString(Settings().SMTP));
    m_port->setText(QString::number(Settings().Port));
    m_timeOut->setText(QString::number(Settings().TimeOut));
    // The filter goes on line edits alone, which is what makes the cast to QLineEdit in
    // eventFilter valid.
    for (QLineEdit* edit : {m_smtp, m_port, m_timeOut})
        edit->installEventFilter(this);
}

bool COptionsLiveSupport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !m_exchanging) {
        // A context menu of the box itself is no leaving.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            OnFocusLost(static_cast<QLineEdit*>(watched));
    }
    // The event is passed on, so the box still does its own focus handling.
    return COptionsPage::eventFilter(watched, event);
}

void COptionsLiveSupport::OnFocusLost(QLineEdit* edit)
{
    // The box and the focus moves below would report leaving again; one exchange at a time.
    m_exchanging = true;
    // Both numbers are read whichever box was left: leaving the SMTP box while the port is "abc"
    // reports the port and does not store the address.
    const auto port = options::DialogInteger(m_port->text().toStdString());
    const auto timeOut = options::DialogInteger(m_timeOut->text().toStdString());
    // With both numbers malformed the port is reported first. A null result means both optionals
    // hold values, so the branches below may dereference them.
    QLineEdit* invalid = !port ? m_port : !timeOut ? m_timeOut : nullptr;
    if (invalid) {
        ShowMessageBox(this, QString::fromStdString(LoadString(ids::kEnterInteger)));
        invalid->setFocus(Qt::OtherFocusReason);
        invalid->selectAll();
    } else if (edit == m_smtp) {
        Settings().SMTP = m_smtp->text().toStdString();
    } else if (edit == m_port) {
        Settings().Port = *port;
    } else {
        Settings().TimeOut = *timeOut;
    }
    m_exchanging = false;
}

}  // namespace stovix
