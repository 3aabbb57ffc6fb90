#pragma once
// A convex polygon of the chromaticity plane: the vertices in the order the
// gift-wrapping build makes them (from the bottom-left point up the left
// side, across the top and down the right side), not closed. Edge i runs from
// vertex i to vertex i + 1, the last back to vertex 0.
#include <vector>

#include "ui/colour/GeoLine.h"

class GeoConvexHull {
public:
    GeoConvexHull() = default;
    explicit GeoConvexHull(std::vector<ChromaPoint> vertices) : m_vertices(std::move(vertices)) {}

    int Count() const { return static_cast<int>(m_vertices.size()); }
    bool Empty() const { return m_vertices.empty(); }
    const std::vector<ChromaPoint>& Vertices() const { return m_vertices; }

    // An index outside the vertices reports an assertion and gives (0, 0).
    ChromaPoint GetVertex(int index) const;
    // Edge i as a segment.
    GeoLine GetEdge(int index) const;

    // Crossing-parity test; false for an empty polygon.
    bool Contains(ChromaPoint point) const;
    // Every crossing of the line with an edge, in edge order.
    std::vector<ChromaPoint> Crossings(const GeoLine& line) const;
    // Of the line's crossings with the edges the one nearest to point (ties
    // keep the earlier edge); false, crossing untouched, when none.
    bool NearestCrossing(ChromaPoint point, const GeoLine& line, ChromaPoint& crossing) const;
    // The nearest vertex or perpendicular foot on an edge; (0, 0) for an
    // empty polygon.
    ChromaPoint NearestPoint(ChromaPoint point) const;

    // The convex hull of the points by gift wrapping.
    static GeoConvexHull Build(const std::vector<ChromaPoint>& points);

    friend bool operator==(const GeoConvexHull& a, const GeoConvexHull& b) { return a.m_vertices == b.m_vertices; }

private:
    std::vector<ChromaPoint> m_vertices;
};

// The intersection of two convex polygons (the hull of the edge crossings and
// of each one's vertices inside the other).
GeoConvexHull IntersectConvexPolygons(const GeoConvexHull& a, const GeoConvexHull& b);
