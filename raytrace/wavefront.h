// The wavefront of a bundle at a focus. For a bundle of incoming direction d,
// a ray starting at s has the optical path OPL = s.d + the straight segments
// from s through its mirror points up to the last mirror before the focus
// (the secondary for F1, the quaternary for F2) + the straight distance from
// that point to the reference point P on the observation plane, P the
// centroid of the bundle's spots there. OPD = OPL - mean OPL over the rays
// that reach the focus, in waves, positive where the path is longer. Means
// and centroids are weighted by the pupil area each ray stands for, and only
// rays that no obstruction stops count in them.
#pragma once

#include <vector>

#include "model/records.h"
#include "raytrace/analysis_tracer.h"

// A field as the bundles give it (analysis/spot_analysis.h): the off-axis
// angle in degrees and the azimuth in radians.
struct FieldDirection {
    double thetaDegrees, azimuth;
};
// The same unit vector the field bundles are traced with.
Vec3 IncomingDirection(const FieldDirection& field);

// One ray of a traced bundle. x, y: its entrance point (stage 0); spotX,
// spotY: where it crosses the observation plane; weight: the pupil area it
// stands for (0 when blocked, so every sum below may run over all samples).
struct WavefrontSample {
    double x, y;
    double opdWaves;
    double weight;
    double spotX, spotY;
    Blocker blocker;
    int ring, ray;      // its place in the bundle's table
    bool traced;        // the start-up traced it (it has a spot in the spot windows)
    bool fromFallback;  // the start-up lost it; the analysis tracer found it
    double pupilArea;   // the pupil area it stands for, blocked or not
};

struct PupilWavefront {
    int samples;  // n: an n x n grid over [-EntranceRadius, EntranceRadius]^2 on the entrance plane
    double halfWidth;              // EntranceRadius
    double wavelength;             // lambda in model units used for opdWaves
    double planeZ;                 // the observation plane, rays' frame
    Vec3 reference;                // P: the weighted centroid of the spots on the plane
    std::vector<double> opdWaves;  // n*n row-major, row j at y = -halfWidth + (j+0.5) 2
                                   // halfWidth/n, column i at x alike; NaN where no light reaches
                                   // the plane (outside the aperture or blocked)
    std::vector<double> spotX, spotY;  // n*n, the rays' points on the plane (NaN where opd is NaN)
    int reached, blocked;              // counts over the grid points inside the aperture
};

// The dense pupil's rays traced to the last mirror before the focus, which
// no observation plane changes: a sweep through focus traces the grid once
// and carries it to each plane. DensePupil is PupilOnPlane(TracePupil(...)).
struct TracedPupil {
    int samples = 0;
    double halfWidth = 0.0;
    std::vector<char> inAperture, reached;  // n*n, as the grid
    std::vector<double> path;               // s.d + the segments up to the last mirror
    std::vector<Vec3> last, exitDirection;  // the last mirror point and the direction leaving it
};
// `rotation` turns the grid about the axis (radians): its columns (x) run
// along (cos, sin) on the entrance plane and its rows (y) along (-sin, cos),
// so that a map of a field can be taken in the field's own frame.
TracedPupil TracePupil(const AnalysisOptics& optics, const FieldDirection& field, int focus,
                       int samples, int lanes, double rotation = 0.0);
PupilWavefront PupilOnPlane(const TracedPupil& traced, double planeZ, double wavelength);

// Several pupils traced as one run of the worker pool, every row of every
// pupil an item, so that the lanes stay busy to the last row; each pupil has
// the bits TracePupil gives it alone.
struct PupilRequest {
    FieldDirection field;
    int focus;
    int samples;
    double rotation = 0.0;
};
std::vector<TracedPupil> TracePupils(const AnalysisOptics& optics,
                                     const std::vector<PupilRequest>& requests, int lanes);

// The pupil grid of `samples` x `samples` points over the entrance aperture
// (any n from 1; the report takes 8 to 1024), each point's ray the field ray
// that meets the primary above it, traced to focus 1 or 2. Rows are traced on
// `lanes` threads of the worker pool; the sums run in row order afterwards,
// so every lane count gives the same bits.
PupilWavefront DensePupil(const AnalysisOptics& optics, const FieldDirection& field, int focus,
                          double planeZ, int samples, double wavelength, int lanes);

// The wavefront of one of the model's bundles (a display or field bundle
// table of the active pattern), every ray of it: the start-up's own points
// where it traced the ray, the analysis tracer's where it lost it. Samples in
// table order, ring by ring; a ray that neither tracer carries to the plane
// is left out.
struct BundleWavefront {
    int focus;
    double planeZ, wavelength;
    Vec3 reference;  // P
    std::vector<WavefrontSample> samples;
    int reached, blocked, fallback;  // rays that reach the focus; blocked; found by the fallback
};
BundleWavefront TraceBundleWavefront(const AnalysisOptics& optics, const RayTable& table, int focus,
                                     double planeZ, double wavelength);

// Least-squares piston and tilt a + b x + c y over the weighted lit samples.
struct TiltFit {
    double piston, tiltX, tiltY;  // waves, waves per model unit
};
TiltFit FitTilt(const PupilWavefront& wavefront);
TiltFit FitTilt(const std::vector<WavefrontSample>& samples);
// The map with its least-squares piston and tilt taken out (NaN kept).
std::vector<double> RemoveTilt(const PupilWavefront& wavefront);

// RMS about the weighted mean and peak-to-valley of the lit samples, as they
// are and with the least-squares tilt removed; waves.
struct WavefrontFigures {
    double rmsWaves, pvWaves;
    double rmsNoTiltWaves, pvNoTiltWaves;
    double litWeight;  // the lit pupil area (grid: lit points)
};
WavefrontFigures MeasureWavefront(const PupilWavefront& wavefront);
WavefrontFigures MeasureWavefront(const std::vector<WavefrontSample>& samples);

// A bundle's spot figures as the analysis counts them: only the rays that
// reach the focus, each weighted by its pupil area.
struct AnalysisSpotFigures {
    double centroidX, centroidY;
    double rmsRadius;        // sqrt(weighted mean squared distance from the centroid)
    double geometricRadius;  // largest distance of a ray that reaches the focus
    int reached, blocked, fallback;
};
AnalysisSpotFigures SpotFiguresOf(const BundleWavefront& bundle);

// The pupil area each ray of a bundle stands for: the rays are grouped by
// their radius on the primary, each group owns the annulus between the radii
// halfway to its neighbours (0 inside, the entrance radius outside), shared
// equally by its rays. Ring 0 of the rings is one point: its 16 copies share
// one small disc. Indexed ring * used + ray.
std::vector<double> PupilAreas(const AnalysisOptics& optics, const RayTable& table);
