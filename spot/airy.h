// The diffraction figures of both foci: the Airy radius is r = 1.22 lambda N,
// with the product 1.22 lambda fixed by the design in model units; the
// wavelength, where a depth of focus needs it on its own, follows from it.
#pragma once

constexpr double kAiryProduct = 3.05e-6;  // 1.22 x wavelength, model units
constexpr double kWavelength = kAiryProduct / 1.22;
