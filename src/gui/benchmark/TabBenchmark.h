#pragma once

#include <QWidget>

namespace stovix {

// The Benchmark tab: times the benchmark kernels and shows their figures.
class CTabBenchmark : public QWidget {
public:
    using QWidget::QWidget;
};

}  // namespace stovix
