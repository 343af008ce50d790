// Design files: a telescope design in TOML, as a person writes and edits it.
//
//   name = "..."                 optional
//   notes = "..."                optional
//   [foci]        f1_z, and f1_to_f2 or f2_z
//   [mirrors]     secondary_z, tertiary_z, quaternary_z   (vertex positions)
//   [aperture]    entrance_radius, exit_aperture
//   [field]       angles_arcmin = [five angles]
//   [paths]       path_to_f1, relay_path                  optional
//   [scale]       radius_mm, wavelength_nm                optional
//
// Lengths in units of the primary's radius of curvature, z along the axis
// from its centre of curvature; [scale] gives R in mm and the wavelength of
// the analysis in nm (the built-in 220 mm and 550 nm when left out). Reading
// is strict: an unknown key, a wrong type, a missing key or a value that is
// not a finite number is an error that names the key.
#pragma once

#include <string>
#include <vector>

#include "model/telescope_design.h"

struct DesignFile {
    std::string name;
    std::string notes;
    TelescopeDesign design;
};

// The figure a design file names by `key` ("quaternary_z" or
// "mirrors.quaternary_z"), for a program that changes single figures of a
// design; nullptr for a key that names no number of the file, and for an
// optional figure this design does not give (f2_z of a design that gives
// f1_to_f2, a path that is not pinned).
double* DesignNumber(TelescopeDesign& design, const std::string& key);

// True when the two designs have the same figures, bit for bit.
bool SameDesign(const TelescopeDesign& a, const TelescopeDesign& b);

// Reads and validates the file's form (not the optics: see CheckDesign). On
// failure returns false and sets `error` to one line naming the file and what
// is wrong with it (with line and column for a syntax error).
bool ReadDesignFile(const std::string& path, DesignFile& file, std::string& error);
// The same from text already in memory; `source` names it in messages.
bool ParseDesignText(const std::string& text, const std::string& source, DesignFile& file,
                     std::string& error);

// The design as TOML text that reads back to the same bits. `comments` are
// written under the file's heading as comment lines (where a design came
// from, what was done to it); a reader keeps only the figures, the name and
// the notes.
std::string FormatDesignText(const DesignFile& file, const std::vector<std::string>& comments = {});
// Writes the text through a FileWriter (complete or absent, a replaced
// file's mode kept), after checking that it reads back to the same design,
// name and notes: a text that would not is refused and nothing is written.
// On failure returns false and sets `error`.
bool WriteDesignFile(const std::string& path, const DesignFile& file, std::string& error,
                     const std::vector<std::string>& comments = {});
