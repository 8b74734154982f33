#include "gui/log/LogDlg.h"

#include "core/log/EventLog.h"
#include "gui/kit/DialogUnits.h"
#include "gui/log/TraceList.h"

#include <QPushButton>

namespace stovix {

CLogDlg::CLogDlg(EventLog& log, const QString& logFile, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_list(new CTraceList(this))
{
    setWindowTitle(QStringLiteral("Log"));
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    resize(units.ToPixels(207, 112));

    SetControlId(m_list, 1080);
    units.Place(m_list, 5, 21, 197, 86);

    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    SetControlId(close, 1086);
    close->setAutoDefault(false);
    units.Place(close, 152, 3, 50, 14);
    connect(close, &QPushButton::clicked, this, &CLogDlg::hide);

    m_list->Follow(log);
    log.SetLogFileName(logFile.toStdString());
}

void CLogDlg::ShowAndRaise()
{
    showNormal();
    raise();
    activateWindow();
}

void CLogDlg::reject()
{
    hide();
}

}  // namespace stovix
