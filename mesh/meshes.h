// The triangle meshes of the four mirrors, for display, and the axial extremes
// (rimZ) from which the skew-ray tracer starts its hit search.
#pragma once

// Surface 1: the sphere of radius 1, in annuli from three radial divisions out
// to the semi-aperture (the three innermost divisions stay open).
void BuildSphereMesh();

// Surfaces 2, 3 and 4: each profile sampled from the fan every `stride` rays
// and swept about the axis.
void BuildProfileMeshes();
