#include "app/design_session.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "app/app_state.h"
#include "app/desktop_services.h"
#include "app/early_model.h"
#include "app/main_window.h"
#include "app/spot_window.h"
#include "files/printable_text.h"
#include "files/save_folder.h"
#include "model/ray_tables.h"
#include "pipeline/model_build.h"
#include "view3d/camera.h"

namespace {

constexpr const char* kDesignFilter = "Designs (*.toml);;All files (*)";

std::string path;                           // "" for the built-in design
DesignFile saved{"", "", BuiltinDesign()};  // as read from or written to `path`
DesignFile shown{"", "", BuiltinDesign()};  // on screen
std::vector<DesignListener> listeners;
DesignDialogOpener dialogOpener = nullptr;
bool requestPending = false;
TelescopeDesign requested;
// The last design the dialog asked for failed its checks: the dialog shows
// figures that are not the model on screen, so nothing may be saved as if
// they were. A design shown since, or opened, ends it.
bool lastRequestRefused = false;
// How long the last rebuild took; the next one shows the wait cursor when it
// was long enough to notice (unknown before the first: shown).
double lastRebuildSeconds = 1.0;
constexpr double kNoticeableSeconds = 0.1;

std::string FileName(const std::string& p) {
    const std::size_t slash = p.find_last_of('/');
    return PrintableText(slash == std::string::npos ? p : p.substr(slash + 1));
}

// Where Save Design As starts: in the folder of the last save while it
// exists, as every save dialog does, so a session's files land together; else
// at the design's own file, or a new file in the current folder for the
// built-in design.
std::string SuggestedDesignFile() {
    const std::string own = path.empty() ? "design.toml" : path;
    const std::string lastFolder = RememberedSaveFolder();
    if (lastFolder.empty()) return own;
    const std::size_t slash = own.find_last_of('/');
    return lastFolder + "/" + (slash == std::string::npos ? own : own.substr(slash + 1));
}

// One message a line, whatever a message quotes.
std::string Joined(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& m : messages) text += (text.empty() ? "" : "\n") + PrintableText(m);
    return text;
}

void ShowTitle() {
    if (MainWindow) SetWindowTitle(MainWindow, MainWindowTitle());
}

void Notify(const std::vector<std::string>& messages) {
    ShowTitle();
    for (DesignListener listener : listeners) listener(messages);
}

// A rebuild the user asked for: silent, its tones kept in its result for the
// Design Report, and centred; the model on screen stays the selected design's.
BuildResult BuildRequested(const TelescopeDesign& design) {
    BuildRequest request;
    request.design = design;
    request.pattern = BundlePattern;
    request.lanes = ModelBuild.lanes;
    request.tones = BuildTones::Record;
    return BuildTelescopeModel(request);
}

// The whole model again for `design`, and the scene centred; the view keeps
// its rotation, pan and zoom ratio. A design refused before its mirrors are
// generated changes nothing; one whose mirrors fail has replaced the tables,
// so the previous design, which passed, gives back the very same model.
BuildResult RebuildScene(const TelescopeDesign& design) {
    const TelescopeDesign previous = SelectedDesign;
    ModelAlive = false;  // nothing draws from the tables while they are rebuilt
    BuildResult result = BuildRequested(design);
    if (!result.ok && result.modelReplaced) BuildRequested(previous);
    ModelAlive = true;
    if (!result.modelReplaced) return result;
    View.initialZoomHalfWidth = LastModelBuild().figures.initialZoomHalfWidth;
    View.zoomHalfWidth = View.initialZoomHalfWidth * View.zoomRatio;
    ShowLostRays();
    SetViewProjection(View.zoomHalfWidth);
    RefreshSpotWindows();
    RedrawScene();
    return result;
}

// The rebuild for `design` with the wait cursor when the last one took long
// enough to notice; its result, and the design on screen if it passed.
BuildResult Rebuild(const TelescopeDesign& design) {
    const bool busy = lastRebuildSeconds > kNoticeableSeconds;
    if (busy) SetBusyCursor(true);
    const auto start = std::chrono::steady_clock::now();
    BuildResult result = RebuildScene(design);
    if (result.modelReplaced) {
        lastRebuildSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (busy) SetBusyCursor(false);
    if (result.ok) shown.design = design;
    return result;
}

}  // namespace

const std::string& DesignPath() { return path; }
const DesignFile& ShownDesign() { return shown; }
bool DesignModified() { return !SameDesign(shown.design, saved.design); }

DesignLabel ShownDesignLabel() {
    DesignLabel label = path.empty() ? BuiltinDesignLabel() : FileDesignLabel(shown, path);
    label.modified = DesignModified();
    return label;
}

std::string MainWindowTitle() {
    const std::string changes = DesignModified() ? " (unsaved changes)" : "";
    if (path.empty())
        return changes.empty() ? "Catoptrix" : "Catoptrix - built-in design" + changes;
    return "Catoptrix - " + FileName(path) + changes;
}

std::vector<std::string> SelectStartUpDesign(const std::string& file,
                                             std::vector<std::string>* warnings) {
    DesignFile read;
    std::string error;
    if (!ReadDesignFile(file, read, error)) return {error};
    const TelescopeDesign previous = SelectedDesign;
    SelectedDesign = read.design;
    const BuildResult& built = BuildModelAhead(kStartUpBundlePattern);
    if (!built.ok) {
        if (built.modelReplaced) ReleaseRayTables();
        SelectedDesign = previous;
        std::vector<std::string> messages = built.messages;
        for (std::string& m : messages) m = PrintableText(file + ": " + m);
        return messages;
    }
    if (warnings) *warnings = built.warnings;
    path = file;
    saved = shown = read;
    return {};
}

std::vector<std::string> ShowDesign(const TelescopeDesign& design) {
    const std::vector<std::string> messages = Rebuild(design).messages;
    if (messages.empty()) lastRequestRefused = false;
    Notify(messages);
    return messages;
}

bool MayDiscardDesign(WindowHandle owner) {
    if (!DesignModified() || !Desktop().askAboutUnsavedChanges) return true;
    switch (Desktop().askAboutUnsavedChanges()) {
        case UnsavedChangesChoice::Save: SaveDesignAs(owner); return !DesignModified();
        case UnsavedChangesChoice::Discard: return true;
        case UnsavedChangesChoice::Cancel: break;
    }
    return false;
}

void OpenDesign(WindowHandle owner) {
    if (!MayDiscardDesign(owner)) return;
    std::string chosen = path;
    if (!ChooseFileToOpen(owner, "Open Design", kDesignFilter, chosen)) return;
    DesignFile read;
    std::string error;
    if (!ReadDesignFile(chosen, read, error)) {
        MessageBox(owner, error, "Cannot Open Design", MessageBoxOk);
        return;
    }
    const BuildResult result = Rebuild(read.design);
    if (!result.ok) {
        Notify(result.messages);
        MessageBox(owner,
                   fmt::format("{}: the design fails its checks:\n{}", PrintableText(chosen),
                               Joined(result.messages)),
                   "Cannot Open Design", MessageBoxOk);
        return;
    }
    path = chosen;
    saved = shown = read;
    lastRequestRefused = false;
    Notify({});
    if (!result.warnings.empty()) {
        MessageBox(owner, fmt::format("{}:\n{}", PrintableText(chosen), Joined(result.warnings)),
                   "Design Warning", MessageBoxOk);
    }
}

void SaveDesignAs(WindowHandle owner) {
    ShowRequestedDesign();  // a change still queued is part of what is saved
    if (lastRequestRefused) {
        MessageBox(owner,
                   "The figures in the Design dialog fail the design's checks, so the model on "
                   "screen is an earlier design. Mend the figures (or open a design) before "
                   "saving.",
                   "Cannot Save Design", MessageBoxOk);
        return;
    }
    std::string chosen = SuggestedDesignFile();
    if (!ChooseFileToSave(owner, "Save Design As", kDesignFilter, chosen)) return;
    std::string error;
    if (!WriteDesignFile(chosen, shown, error)) {
        MessageBox(owner, error, "Cannot Save Design", MessageBoxOk);
        return;
    }
    RememberSaveFolder(chosen);
    path = chosen;
    saved = shown;
    Notify({});
}

void AddDesignListener(DesignListener listener) { listeners.push_back(listener); }
void SetDesignDialogOpener(DesignDialogOpener opener) { dialogOpener = opener; }

void OpenDesignDialog(WindowHandle owner) {
    if (dialogOpener) dialogOpener(owner);
}

void RequestDesign(const TelescopeDesign& design) {
    // Overwritten even while a command is waiting: three edits before it is handled post one
    // command, and only the third design is built.
    requested = design;
    if (requestPending) return;
    requestPending = true;
    PostMessage(MainWindow, MsgCommand, IDM_DESIGN_REQUESTED, 0);
}

void ShowRequestedDesign() {
    if (!requestPending) return;
    requestPending = false;
    lastRequestRefused = !ShowDesign(requested).empty();
}
