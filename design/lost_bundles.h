// After the bundles are traced: the ray sets that lost every ray. Such a
// design is still shown (nothing in it is wrong as such), but a whole field
// without a spot is said beside it, in the words of the other warnings.
#pragma once

#include <string>
#include <vector>

// One warning for the display bundle and for each field bundle of the active
// pattern whose rays were all lost ("the 20′ field loses every ray: it has no
// spots at F1 or F2"); empty when every bundle keeps at least one ray.
std::vector<std::string> LostBundleWarnings();
