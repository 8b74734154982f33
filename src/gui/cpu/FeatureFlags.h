#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <thread>

class QTreeWidget;

namespace stovix {

class CLabel;

// The feature word of the first available processor from a detection run of its own; 0 when the
// query fails. Blocks while the probes run: call it off the user-interface thread.
std::uint32_t DetectFeatureWord();

// The Feature flags dialog: the 26 feature rows of the first processor and the five
// code-execution verdicts. The detection runs on a worker thread of the dialog's own, so every
// window stays responsive meanwhile; the list and the verdicts are filled when it ends.
class CFeatureFlags : public QDialog {
    Q_OBJECT
public:
    using FeatureSource = std::function<std::uint32_t()>;

    // `source` gives the feature word on the worker thread (the live detection unless a test
    // gives its own).
    explicit CFeatureFlags(QWidget* parent = nullptr, FeatureSource source = DetectFeatureWord);
    // Waits for the worker, which never takes long; a result that arrives later is dropped.
    ~CFeatureFlags() override;

    // True once the detection has ended and the list and labels show its result.
    bool IsFilled() const { return m_filled; }
    QTreeWidget* List() const { return m_list; }
    // The code-execution value label with the given control id (1025 to 1029).
    CLabel* VerdictLabel(int id) const;

    // The image index of a feature row: 1 when its bit is set, 0 when clear.
    static int ImageIndex(bool set) { return set ? 1 : 0; }

private:
    void Fill(std::uint32_t bits);

    QTreeWidget* m_list = nullptr;
    bool m_filled = false;
    std::thread m_worker;
};

}  // namespace stovix
