#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class QTreeWidget;

namespace stovix {

class CLabel;

// What the dialog shows of a processor: its feature word and the names of the instruction sets
// it reports (InstructionSets.h).
struct DetectedFeatures {
    std::uint32_t bits = 0;
    std::vector<std::string> instructionSets;
};

// The features of the first available processor from a detection run of its own; none when the
// queries fail. Blocks while the probes run: call it off the user-interface thread.
DetectedFeatures DetectFeatures();

// The Feature flags dialog: the 26 feature rows of the first processor, below them the section
// "Other instruction sets" with one row per instruction set, and the five code-execution
// verdicts. The detection runs on a worker thread of the dialog's own, so every window stays
// responsive meanwhile; the list and the verdicts are filled when it ends.
class CFeatureFlags : public QDialog {
    Q_OBJECT
public:
    using FeatureSource = std::function<DetectedFeatures()>;

    // `source` gives the feature word on the worker thread (the live detection unless a test
    // gives its own).
    explicit CFeatureFlags(QWidget* parent = nullptr, FeatureSource source = DetectFeatures);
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
    void Fill(const DetectedFeatures& features);

    QTreeWidget* m_list = nullptr;
    bool m_filled = false;
    std::thread m_worker;
};

}  // namespace stovix
