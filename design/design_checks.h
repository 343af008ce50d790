// The checks of a design: before generation, whether the figures describe a
// telescope of this kind at all; after the mirrors are generated, whether
// they meet the design conditions and can be traced. Each failed check is one
// message that names the parameter or the mirror and what is wrong.
#pragma once

#include <string>
#include <vector>

#include "model/telescope_design.h"

// The order of the vertices and foci, the apertures, the field angles and the
// pinned paths. Empty when the design may be generated.
std::vector<std::string> CheckDesign(const TelescopeDesign& design);

// The generated profile fan and meshes, in model coordinates (before the
// scene is centred): the fan's respacing on the secondary, the tertiary's
// construction column, the semi-apertures, the optical paths to F1 and to F2,
// the sine condition, single-valued profiles, and the beam to F2 through the
// primary's central hole. A failure whose cause is known names the figure of
// SelectedDesign (the design just generated) that makes it.
std::vector<std::string> CheckGeneratedMirrors();

// What the generated mirrors lose without being wrong, in model coordinates:
// the quaternary's shadow on the relay beam beyond the secondary's central
// obstruction. The design is shown; these are said beside it.
std::vector<std::string> DesignWarnings();
