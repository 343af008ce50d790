// The view record: the whole state of the 3D view in one struct, `View3D`,
// returned to its start by one assignment (ResetViewRecord). Everything here
// acts on scene coordinates (the model after FitScene, model/records.h); the
// names the rest of the program reads (`View`, `FillMirrors`, ...,
// `LastSceneCentre`) are references bound to its members.
//
// Who writes each field, and when:
//   camera (View)       zero before start-up; SetStartUpView (main window
//                       creation, after the scene is centred) sets zoom, pan
//                       and matrix; ResetMainContext sets the aspect at every
//                       resize; the key, wheel and drag handlers change it
//                       through camera.h
//   flags               SetStartUpViewFlags (main window creation), then only
//                       the F1-F4 and C key handlers; read by DrawScene
//   lastSceneCentre     FitScene, once per build: the centre it subtracted,
//                       in model coordinates (the one value here that is not
//                       in the scene frame: it is the shift between the two)
// Left outside: the scene's buffer swap (scene_drawing.h) is a hook that the
// main window installs once, not state of the view.
#pragma once

// The camera of the 3D view: an orthographic view whose state is one ViewState
// (rotation matrix, pan, zoom), in scene coordinates.
struct ViewState {
    double viewMatrix[16];        // modelview, column-major: row r, column c is entry 4c + r
    double panX;                  // horizontal shift in eye units (mirrored in entry 12)
    double panY;                  // vertical shift in eye units (mirrored in entry 13)
    double zoomHalfWidth;         // half the visible height, model units
    double initialZoomHalfWidth;  // the start-up zoom; fixes the depth range
    double zoomRatio;             // product of the zoom factors since start-up or reset
    double aspect;                // client width / client height of the main window
};

constexpr int kRaysFromQuaternary = 4;  // FirstRaySegment at start-up
constexpr int kRaysFromEntrance = 0;    // FirstRaySegment after F3
constexpr int kNoRaySegments = -1;      // LastRaySegment at start-up
constexpr int kRaysToFinalFocus = 4;    // LastRaySegment after F4

// The view flags, switched by F1 to F4 and C in the main window; their start
// values are the start-up view: faces filled, no normals, field rays from the
// quaternary, no ray segments, rays coloured by ring.
struct ViewFlags {
    int fillMirrors = 1;  // non-zero: mirror faces filled in black before the wireframe
    int showNormals = 0;  // non-zero: field-bundle rays show the normals at surfaces 1-4
    // First segment of the field-bundle rays: 4 (start-up, from the quaternary)
    // or 0 (F3, from the entrance plane). The axis line is drawn only while it
    // is not 0.
    int firstRaySegment = kRaysFromQuaternary;
    // Last segment of all bundle rays: -1 (start-up, none) or 4 (F4, up to F2).
    int lastRaySegment = kNoRaySegments;
    // 0 (the start): field rays in the colour of their ring, the on-axis bundle
    // in white; 1 (key c): every ray of a field bundle in that field's colour.
    int colourRaysByField = 0;
};

// The centre that the last FitScene subtracted (model coordinates).
struct SceneCentre {
    double cx, cy, cz;
};

struct ViewRecord {
    ViewState camera;
    ViewFlags flags;
    SceneCentre lastSceneCentre;
};

extern ViewRecord View3D;

// The camera zeroed, the start-up flags, no scene centre.
void ResetViewRecord();

inline ViewState& View = View3D.camera;
inline int& FillMirrors = View3D.flags.fillMirrors;
inline int& ShowNormals = View3D.flags.showNormals;
inline int& FirstRaySegment = View3D.flags.firstRaySegment;
inline int& LastRaySegment = View3D.flags.lastRaySegment;
inline int& ColourRaysByField = View3D.flags.colourRaysByField;
inline SceneCentre& LastSceneCentre = View3D.lastSceneCentre;
