#pragma once

namespace stovix {

// The sums of Calculating Pi and Prime Test. Each module calls the same function twice and
// requires bit-identical results, so the loops are built to run one addition after the other
// exactly as written: no fast-math, and a register barrier on the sum in every iteration keeps the
// compiler from vectorising, reassociating or merging two calls into one.

// `sum` plus the terms t(1) .. t(10,000,000) of the Leibniz series for pi/4: t(1) = +1.0, then
// 1.0 / (2n - 1), subtracted for even n and added for odd n.
double AddLeibnizSeries(double sum);

// `sum` plus 2.0, 3.0, ..., 1,000,000.0, one addition at a time.
double AddIntegerSeries(double sum);

}  // namespace stovix
