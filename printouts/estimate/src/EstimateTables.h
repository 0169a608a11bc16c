// Claim-folder tables the estimate form opens for a question or two and closes again, through the
// guarded operations: the helpers are the estimate printouts' shared kit.
#pragma once

#include "estimate/EstimateKit.h"
