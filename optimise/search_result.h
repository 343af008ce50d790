// What a design search leaves: the best design as a design file whose
// heading says how it was found, and the same in a few lines for the
// terminal.
#pragma once

#include <string>
#include <vector>

#include "design/design_file.h"
#include "optimise/design_search.h"
#include "optimise/search_file.h"

// The problem a search file poses, each build on `lanes` threads.
SearchProblem ProblemOf(const SearchFile& file, int lanes);

// The best design of the outcome under the start's name and notes.
DesignFile SearchResultFile(const SearchFile& file, const SearchProblem& problem,
                            const SearchOutcome& outcome);

// The account of the search, for the terminal and as the result file's
// heading: the start, the free figures (result, start, bounds), the merit
// before and after, the constraint, the method, its evaluations and its seed.
std::vector<std::string> SearchSummary(const SearchFile& file, const SearchProblem& problem,
                                       const SearchOutcome& outcome);
