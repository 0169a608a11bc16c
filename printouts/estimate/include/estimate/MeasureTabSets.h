// The tab sets the kit's measure rows (PrintMeasureRows) print into. Every layout whose area header
// prints them, the estimate's and the contractor estimate's and work order's, saves its unit pairs
// and its measure row under these numbers.
#pragma once

namespace estimate {

enum MeasureTabSet : int { UomPairs = 7, Measures = 9 };

} // namespace estimate
