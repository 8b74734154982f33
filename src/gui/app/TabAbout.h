#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace stovix {

class CButtonST;

// The About tab: the program, two links to its maker and the list of its components with their
// versions. Set once when the page is made; nothing changes afterwards.
class CTabAbout : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kSupportAddress = "support@nordvale.example";
    static constexpr const char* kWebSite = "https://www.nordvale.example/";

    struct Component {
        QString name;
        QString version;  // three numbers joined by "."
    };
    // The program's components in list order (the last one is the Qt runtime this process runs on).
    static std::vector<Component> Components();

    explicit CTabAbout(QWidget* parent = nullptr);

    CButtonST* MailButton() const { return m_mail; }
    CButtonST* WebButton() const { return m_web; }

private:
    CButtonST* m_mail = nullptr;
    CButtonST* m_web = nullptr;
};

}  // namespace stovix
