// The whole state of the optical model as bytes, for comparing two builds, or
// a long session with its start-up, bit for bit: the design parameters, the
// surface records with their meshes, every ray table, the construction table,
// ProfileMaxHeight, BundlePattern and the trace log. Fields are written one by
// one, so padding never enters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<unsigned char> ModelStateBytes();

// A 64-bit FNV-1a digest of the bytes, for printing.
uint64_t DigestOf(const std::vector<unsigned char>& bytes);

// Where two states first differ, named by the record it falls in; empty when
// they are the same.
std::string FirstModelStateDifference(const std::vector<unsigned char>& a,
                                      const std::vector<unsigned char>& b);
