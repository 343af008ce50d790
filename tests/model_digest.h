// A digest of everything the start-up computation leaves for the windows to
// read: the design parameters, the six surface records with their meshes, the
// tertiary's construction columns and every ray of the profile fan, the single
// ray, and the display and field bundles of the active pattern. Long sessions
// compare it with the start-up value: input may move the camera, never the model.
#pragma once

#include <cstdint>

std::uint64_t ModelDigest();
