// Windows > "Spot Matrix": the spots of every bundle at F1 and F2 in one
// readable picture, each panel centred on its centroid with its Airy circle,
// scale bar and radii, one scale per row; each row's plane moves through focus
// by steps, to the plane of smallest RMS radius of a chosen bundle, or with the
// spot window of its focus while that is open.
#pragma once

void OpenSpotMatrixWindow();
// The spot windows' planes or the model changed: the open matrix follows.
void RefreshSpotMatrixWindow();
