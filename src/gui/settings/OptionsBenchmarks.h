#pragma once

#include "gui/settings/OptionsPage.h"

class QSlider;

namespace stovix {

class CLabel;

// The benchmark page: which benchmark sets run (those the processor lacks cannot be chosen) and
// the precision, a repeat factor of every kernel.
class COptionsBenchmarks : public COptionsPage {
    Q_OBJECT
public:
    explicit COptionsBenchmarks(const OptionsContext& context, QWidget* parent = nullptr);

private:
    void AddSetBox(int id, const QString& text, int line, bool AppSettings::*setting, bool offered);
    void OnPrecisionReleased();
    void ShowPrecision();

    QSlider* m_precision;
    CLabel* m_precisionText;
};

}  // namespace stovix
