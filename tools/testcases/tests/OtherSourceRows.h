/*
 * Declares a table of texts that one source file defines and another reads.
 */
#pragma once

#include <string>
#include <vector>

extern const std::vector<std::string> otherSourceRows;
