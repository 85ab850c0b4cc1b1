#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <cstdint>

class SxImageAlphaByte;

// Scan-line fill of a polygon into a mask: every pixel strictly between a pair of edge crossings
// of a row gets value. An open list is closed by appending a copy of its first vertex (the caller
// sees the longer list). Rows and columns outside the mask are skipped; work and memory are bounded
// by the mask's rows and the number of edges, wherever the vertices lie.
void fillPolygonMask (SxVertexList& polygon, SxImageAlphaByte& mask, uint8_t value);
