/*
 * Draws a set of icons from geometry, keeps each as serialised path bytes and hands them out as
 * data, as paths or painted into an area. Each sub-path is given a turning direction before it
 * joins an icon, because the fill rule reads direction as solid or hollow. The bytes sit in one
 * shared static array: getData points into it, load decodes a path from it, and loadFitted and
 * fill place that path with fitTransform. Icons are drawn in boxes of different sizes, so a caller
 * that wants a given size has to fit them.
 */
#include "gui/lookandfeel/IconPathLibrary.h"

#include <array>
#include <vector>

namespace
{
    using juce::Path;
    using Point = juce::Point<float>;
    constexpr float pi = juce::MathConstants<float>::pi;

    //==========================================================================
    // Sub-path direction. Under the non-zero rule two overlapping parts fill
    // their union only when they turn the same way, and a hole is a sub-path
    // turning the other way; the shapes below are drawn with whatever
    // direction is handy and then set solid or hollow here.

    struct Segment
    {
        int order = 1; // 1 line, 2 quadratic, 3 cubic
        // c1 is used by orders 2 and 3, c2 by order 3 alone. The start point is not stored: it is
        // the previous segment's end, or the sub-path's start for the first segment.
        Point c1, c2, end;
    };

    struct SubPath
    {
        Point start;
        std::vector<Segment> segments;
        bool closed = false;
    };

    std::vector<SubPath> split (const Path& path)
    {
        std::vector<SubPath> parts;
        Path::Iterator it (path);

        while (it.next())
        {
            using E = Path::Iterator::PathElementType;
            // parts.back() below needs a part to exist, so a path whose first element is not a
            // move also opens one, at that element's first point.
            if (it.elementType == E::startNewSubPath || parts.empty())
            {
                parts.push_back ({ { it.x1, it.y1 }, {}, false });
                if (it.elementType == E::startNewSubPath)
                    continue;
            }

            auto& part = parts.back();
            switch (it.elementType)
            {
                case E::lineTo: part.segments.push_back ({ 1, {}, {}, { it.x1, it.y1 } }); break;
                case E::quadraticTo: part.segments.push_back ({ 2, { it.x1, it.y1 }, {}, { it.x2, it.y2 } }); break;
                case E::cubicTo:
                    part.segments.push_back ({ 3, { it.x1, it.y1 }, { it.x2, it.y2 }, { it.x3, it.y3 } });
                    break;
                case E::closePath: part.closed = true; break;
                case E::startNewSubPath: break;
            }
        }

        return parts;
    }

    // Twice the signed area, y downwards: positive turns clockwise on screen.
    float signedArea (const SubPath& part)
    {
        // The outline is reduced to points: lines give their end, curves four points at quarter
        // steps of t. That is coarse, but callers use only the sign of the area and compare sizes.
        std::vector<Point> points { part.start };
        auto previous = part.start;

        for (const auto& s : part.segments)
        {
            for (float t : { 0.25f, 0.5f, 0.75f, 1.0f })
            {
                const auto u = 1.0f - t;
                if (s.order == 2)
                    points.push_back (previous * (u * u) + s.c1 * (2.0f * u * t) + s.end * (t * t));
                else if (s.order == 3)
                    points.push_back (previous * (u * u * u) + s.c1 * (3.0f * u * u * t)
                                      + s.c2 * (3.0f * u * t * t) + s.end * (t * t * t));
            }
            if (s.order == 1)
                points.push_back (s.end);
            previous = s.end;
        }

        float area = 0.0f;
        // Shoelace sum; the modulo joins the last point to the first, so an open sub-path is
        // measured as if closed. The square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2,
        // positive for a turn right, down and left.
        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto& a = points[i];
            const auto& b = points[(i + 1) % points.size()];
            area += a.x * b.y - b.x * a.y;
        }
        return area;
    }

    // Walks the same outline backwards, which flips the sign of its area. Lines A-B and B-C become
    // a start at C with lines C-B and B-A; with no segments the start stays where it is.
    SubPath reversed (const SubPath& part)
    {
        SubPath r;
        r.closed = part.closed;
        r.start = part.segments.empty() ? part.start : part.segments.back().end;

        for (size_t i = part.segments.size(); i-- > 0;)
        {
            const auto& s = part.segments[i];
            const auto to = i == 0 ? part.start : part.segments[i - 1].end;
            // A cubic run backwards swaps its control points. A quadratic keeps its single one in
            // c1; the copy placed in c2 is ignored by append.
            r.segments.push_back ({ s.order, s.order == 3 ? s.c2 : s.c1, s.c1, to });
        }
        return r;
    }

    void append (Path& path, const SubPath& part)
    {
        path.startNewSubPath (part.start);
        for (const auto& s : part.segments)
        {
            if (s.order == 1)
                path.lineTo (s.end);
            else if (s.order == 2)
                path.quadraticTo (s.c1, s.end);
            else
                path.cubicTo (s.c1, s.c2, s.end);
        }
        if (part.closed)
            path.closeSubPath();
    }

    // Each sub-path is turned on its own, without regard to the others. A shape that already has a
    // hole would come out of solid with the hole filled, so holes are turned separately and added
    // afterwards.
    Path oriented (const Path& path, bool clockwise)
    {
        Path result;
        for (const auto& part : split (path))
            append (result, (signedArea (part) > 0.0f) == clockwise ? part : reversed (part));
        return result;
    }

    Path solid (const Path& path) { return oriented (path, true); }
    // The holes of one shape must not overlap each other: over a solid, two of them count 1 - 1 -
    // 1 = -1, and any count but zero fills.
    Path hole (const Path& path) { return oriented (path, false); }

    // The outline of a stroked closed shape: its largest loop filled, the
    // others cut out of it.
    Path ring (const Path& strokedOutline)
    {
        // Stroking a closed line yields an outer and an inner loop. The bigger absolute area marks
        // the outer one, whichever way the stroker turned it. With no parts the loops below are
        // skipped and the result is empty.
        const auto parts = split (strokedOutline);
        size_t largest = 0;
        for (size_t i = 1; i < parts.size(); ++i)
            if (std::abs (signedArea (parts[i])) > std::abs (signedArea (parts[largest])))
                largest = i;

        Path result;
        for (size_t i = 0; i < parts.size(); ++i)
        {
            const bool wantClockwise = i == largest;
            append (result, (signedArea (parts[i]) > 0.0f) == wantClockwise ? parts[i] : reversed (parts[i]));
        }
        return result;
    }

    //==========================================================================
    // Drawing helpers.

    Path polyline (std::initializer_list<float> xy)
    {
        Path p;
        const auto* v = xy.begin();
        p.startNewSubPath (v[0], v[1]);
        for (size_t i = 2; i + 1 < xy.size(); i += 2)
            p.lineTo (v[i], v[i + 1]);
        return p;
    }

    Path polygon (std::initializer_list<float> xy)
    {
        auto p = polyline (xy);
        p.closeSubPath();
        return p;
    }

    Path circle (float cx, float cy, float r)
    {
        Path p;
        p.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        return p;
    }

    Path rect (float x, float y, float w, float h, float corner = 0.0f)
    {
        Path p;
        if (corner > 0.0f)
            p.addRoundedRectangle (x, y, w, h, corner);
        else
            p.addRectangle (x, y, w, h);
        return p;
    }

    // rounded gives curved joints and round ends, which reach half the width past the end points;
    // otherwise joints are mitred and ends stop flat. Curves are flattened into short lines, so
    // small drawings need a higher accuracy: curved strokes drawn in hundreds of units pass 1,
    // those in a box of about 24 up to 32.
    Path stroke (const Path& centreLine, float width, bool rounded = true, float accuracy = 8.0f)
    {
        Path outline;
        juce::PathStrokeType (width, rounded ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
                              rounded ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
            .createStrokedPath (outline, centreLine, {}, accuracy);
        return outline;
    }


    // A polygon whose corners are rounded by quadratic curves reaching `cut`
    // along each edge; the corners stay the control points, so the outline
    // bounds are the polygon's.
    Path roundedPolygon (std::initializer_list<Point> corners, float cut)
    {
        const std::vector<Point> c (corners);
        const auto n = c.size();
        // Divides by the distance between the points, so neighbouring corners must differ. Each
        // edge should also be at least twice cut long, or the curves at its two ends would run
        // past each other.
        const auto towards = [cut] (Point from, Point to) { return from + (to - from) * (cut / from.getDistanceFrom (to)); };

        Path p;
        p.startNewSubPath (towards (c[0], c[1]));
        // Runs to i == n so that corner 0, where the outline began, is rounded last. For
        // triangleDownIcon with cut 32 the path starts at (32, 0), runs to (992, 0), curves round
        // (1024, 0) and in the end returns to (32, 0).
        for (size_t i = 1; i <= n; ++i)
        {
            const auto& corner = c[i % n];
            p.lineTo (towards (corner, c[i - 1]));
            p.quadraticTo (corner, towards (corner, c[(i + 1) % n]));
        }
        p.closeSubPath();
        return p;
    }

    // A ring band between two radii from one angle to another (clockwise
    // when from < to).
    Path arcBand (float cx, float cy, float inner, float outer, float from, float to)
    {
        Path p;
        p.addCentredArc (cx, cy, outer, outer, 0.0f, from, to, true);
        // The false keeps this arc in the same sub-path, so a radial line joins the two arcs and
        // the close draws the other one. As a new sub-path it would leave two separate arcs
        // instead of a band.
        p.addCentredArc (cx, cy, inner, inner, 0.0f, to, from, false);
        p.closeSubPath();
        return p;
    }

    // An X of two bars across a box of half-sizes hx, hy; d is how far each
    // bar's edge meets the box corner.
    Path cross (float cx, float cy, float hx, float hy, float d)
    {
        // Four of the twelve corners are the notches at distance d from the centre. For closeIcon,
        // with centre 12, half-size 7 and d 1.41, the first three corners are (19, 6.41), (17.59,
        // 5) and (12, 10.59), so the bar edges run at 45 degrees.
        return polygon ({ cx + hx, cy - hy + d, cx + hx - d, cy - hy, cx, cy - d, cx - hx + d, cy - hy, cx - hx,
                          cy - hy + d, cx - d, cy, cx - hx, cy + hy - d, cx - hx + d, cy + hy, cx, cy + d,
                          cx + hx - d, cy + hy, cx + hx, cy + hy - d, cx + d, cy });
    }

    void add (Path& to, const Path& part) { to.addPath (part); }

    // Stretches a shape drawn by eye onto the outline bounds it must have.
    Path fitTo (Path p, float x, float y, float w, float h)
    {
        // The false lets x and y scale by different factors. Both are positive, so the turning
        // directions set earlier survive. Each factor divides by the shape's own width or height,
        // so neither may be zero; control points of curves count in those bounds.
        p.applyTransform (p.getTransformToScaleToFit (x, y, w, h, false));
        return p;
    }

    Path mirroredLeftRight (Path p, float width)
    {
        // Sends x to width - x. A mirror image turns the loops the other way, so solid sets the
        // directions again; that suits only shapes without holes.
        p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (width, 0.0f));
        return solid (p);
    }

    //==========================================================================
    // The icons.

    Path power()
    {
        // The arc leaves out 0.2 pi on either side of the top, where the bar passes. Radius 201.9
        // plus half the stroke, 41.5, is 243.4, so the ring spans x 12.6 to 499.4 and reaches down
        // to 512, close to the bounds asked for below.
        Path arc;
        arc.addCentredArc (256.0f, 268.6f, 201.9f, 201.9f, 0.0f, 0.2f * pi, 1.8f * pi, true);
        Path p = solid (stroke (arc, 83.0f, true, 1.0f));
        add (p, solid (rect (214.0f, 0.0f, 84.0f, 268.6f, 42.0f)));
        return fitTo (p, 12.59f, 0.0f, 486.82f, 512.0f);
    }

    Path menuBars()
    {
        Path p;
        for (float y : { 0.0f, 200.0f, 400.0f })
            add (p, solid (rect (0.0f, y, 700.0f, 100.0f, 50.0f)));
        return p;
    }

    Path chevron (bool left)
    {
        // The points sit half the stroke, 57, inside the final bounds. For the left one that gives
        // 57 - 57 = 0 and 290.33 + 57 = 347.33 across, and 525 + 57 = 582 down.
        const auto line = left ? polyline ({ 290.33f, 57.0f, 57.0f, 292.0f, 290.33f, 525.0f })
                               : polyline ({ 57.0f, 57.0f, 289.0f, 292.0f, 57.0f, 525.0f });
        return fitTo (solid (stroke (line, 114.0f, true, 1.0f)), 0.0f, 0.0f, left ? 347.33f : 346.0f, 582.0f);
    }

    Path modNodes()
    {
        // These are both the disc centres and the bar ends. The bars stop flat there, so the discs
        // cover the ends and the place where the two bars meet.
        const Point upper (11.75f, 11.75f), lower (11.75f, 70.5f), right (58.18f, 41.125f);
        Path bars;
        bars.startNewSubPath (upper);
        bars.lineTo (right);
        bars.startNewSubPath (lower);
        bars.lineTo (right);

        Path p = solid (stroke (bars, 7.0f, false));
        for (auto c : { upper, lower, right })
            add (p, solid (circle (c.x, c.y, 11.75f)));
        return p;
    }

    // Inside the inner circle the two turns cancel to 0, which leaves a band outer - inner thick.
    // A solid part added there later counts 1 and shows, as the play and pause signs do.
    Path circleRing (float cx, float cy, float outer, float inner)
    {
        Path p = solid (circle (cx, cy, outer));
        add (p, hole (circle (cx, cy, inner)));
        return p;
    }

    Path playCircle()
    {
        Path p = circleRing (12.0f, 12.0f, 10.0f, 8.0f);
        add (p, solid (polygon ({ 10.0f, 7.5f, 16.0f, 12.0f, 10.0f, 16.5f })));
        return p;
    }

    Path pauseCircle()
    {
        Path p = circleRing (12.0f, 12.0f, 10.0f, 8.0f);
        add (p, solid (rect (9.0f, 8.0f, 2.0f, 8.0f, 1.0f)));
        add (p, solid (rect (13.0f, 8.0f, 2.0f, 8.0f, 1.0f)));
        return p;
    }

    Path metronome()
    {
        Path p = solid (polygon ({ 27.0f, 0.0f, 41.0f, 0.0f, 50.0f, 64.0f, 18.0f, 64.0f }));
        add (p, hole (polygon ({ 29.4f, 3.0f, 38.6f, 3.0f, 45.3f, 51.0f, 22.7f, 51.0f })));

        // The arm starts at y 52, just below the window's lower edge at 51, so it grows out of the
        // frame. Across the window it counts 1 and stays visible.
        Path arm;
        arm.startNewSubPath (34.0f, 52.0f);
        arm.lineTo (15.5f, 7.0f);
        add (p, solid (stroke (arm, 2.8f, true, 4.0f)));
        add (p, solid (rect (20.5f, 20.5f, 6.0f, 4.5f, 1.0f)));
        return fitTo (p, 13.86f, 0.0f, 36.14f, 64.0f);
    }

    Path backArrow()
    {
        return fitTo (solid (stroke (polyline ({ 16.0f, 3.75f, 7.4f, 12.0f, 16.0f, 20.26f }), 2.5f, true, 16.0f)),
                      6.15f, 2.5f, 10.96f, 19.01f);
    }

    Path lock()
    {
        Path p = solid (rect (4.0f, 8.0f, 16.0f, 14.0f, 2.0f));
        add (p, hole (rect (6.0f, 10.0f, 12.0f, 10.0f)));

        // The shackle is one closed loop: over the radius-5 arc and back along the 3.1 one, which
        // gives legs 1.9 wide. They end at y 9, within the case's top edge of 8 to 10, so no gap
        // shows. The arcs pass false to stay in the loop.
        Path shackle;
        shackle.startNewSubPath (7.0f, 9.0f);
        shackle.lineTo (7.0f, 6.0f);
        shackle.addCentredArc (12.0f, 6.0f, 5.0f, 5.0f, 0.0f, -0.5f * pi, 0.5f * pi, false);
        shackle.lineTo (17.0f, 9.0f);
        shackle.lineTo (15.1f, 9.0f);
        shackle.lineTo (15.1f, 6.0f);
        shackle.addCentredArc (12.0f, 6.0f, 3.1f, 3.1f, 0.0f, 0.5f * pi, -0.5f * pi, false);
        shackle.lineTo (8.9f, 9.0f);
        shackle.closeSubPath();
        add (p, solid (shackle));

        add (p, solid (circle (12.0f, 15.0f, 2.0f)));
        return p;
    }

    Path menuLines()
    {
        Path p;
        for (float y : { 7.0f, 12.0f, 17.0f })
            add (p, solid (rect (3.0f, y - 1.0f, 18.0f, 2.0f, 1.0f)));
        return p;
    }

    Path trash()
    {
        Path p = solid (rect (6.0f, 7.0f, 12.0f, 14.0f));
        add (p, solid (polygon ({ 19.0f, 4.0f, 15.5f, 4.0f, 14.5f, 3.0f, 9.5f, 3.0f, 8.5f, 4.0f, 5.0f, 4.0f, 5.0f,
                                  6.0f, 19.0f, 6.0f })));
        return p;
    }

    Path dice()
    {
        Path p = solid (rect (3.0f, 3.0f, 18.0f, 18.0f, 2.0f));
        for (auto c : { Point (7.5f, 7.5f), Point (16.5f, 7.5f), Point (12.0f, 12.0f), Point (7.5f, 16.5f),
                        Point (16.5f, 16.5f) })
            add (p, hole (circle (c.x, c.y, 1.5f)));
        return p;
    }

    Path clear()
    {
        Path tag;
        tag.startNewSubPath (15.0f, 7.67f);
        tag.lineTo (33.29f, 7.67f);
        tag.quadraticTo (35.79f, 7.67f, 35.79f, 10.17f);
        tag.lineTo (35.79f, 29.83f);
        tag.quadraticTo (35.79f, 32.33f, 33.29f, 32.33f);
        tag.lineTo (15.0f, 32.33f);
        tag.lineTo (5.08f, 20.0f);
        tag.closeSubPath();

        Path p = solid (tag);
        add (p, hole (cross (23.4f, 20.0f, 5.0f, 5.0f, 1.5f)));
        return p;
    }

    Path undo()
    {
        const float cx = 4.8f, cy = 3.2f, outer = 3.2f, inner = 2.0f;
        Path band;
        // The angles fall, so the arc runs anticlockwise from the lower right over the top to nine
        // o'clock. The band then drops straight to y 4, where the arrowhead's flat side lies.
        band.addCentredArc (cx, cy, outer, outer, 0.0f, 2.0f * pi / 3.0f, -0.5f * pi, true);
        band.lineTo (cx - outer, 4.0f);
        band.lineTo (cx - inner, 4.0f);
        band.addCentredArc (cx, cy, inner, inner, 0.0f, -0.5f * pi, 2.0f * pi / 3.0f, false);
        band.closeSubPath();

        Path p = solid (band);
        add (p, solid (polygon ({ 0.0f, 4.0f, 2.0f, 6.0f, 4.0f, 4.0f })));
        // Starting at x 0 with a width of 8 matters to redoIcon, which mirrors this shape within a
        // width of 8.
        return fitTo (p, 0.0f, 0.0f, 8.0f, 6.0f);
    }

    Path cycleArrows()
    {
        Path half = solid (arcBand (12.0f, 12.0f, 6.0f, 8.0f, 0.0f, 0.75f * pi));
        add (half, solid (polygon ({ 12.0f, 1.0f, 8.0f, 5.0f, 12.0f, 9.0f })));

        Path p = half;
        auto other = half;
        // A half turn keeps the turning direction, unlike a mirror, so the copy needs no second
        // pass through solid. The head's top at y 1 lands at 23, which gives the height of 22.
        other.applyTransform (juce::AffineTransform::rotation (pi, 12.0f, 12.0f));
        add (p, other);
        return fitTo (p, 4.0f, 1.0f, 16.0f, 22.0f);
    }

    Path squared()
    {
        Path p = solid (cross (12.0f, 13.0f, 6.12f, 7.0f, 1.6f));

        Path two;
        two.startNewSubPath (19.6f, 5.6f);
        two.cubicTo (19.6f, 4.2f, 22.4f, 4.2f, 22.4f, 5.6f);
        two.cubicTo (22.4f, 6.5f, 20.4f, 7.2f, 19.6f, 8.6f);
        two.lineTo (22.6f, 8.6f);
        add (p, fitTo (solid (stroke (two, 0.9f, true, 32.0f)), 19.0f, 4.0f, 4.0f, 5.0f));
        return p;
    }

    Path fuelPump()
    {
        Path p = solid (rect (40.0f, 0.0f, 150.0f, 262.0f, 14.0f));
        add (p, hole (rect (62.0f, 30.0f, 106.0f, 80.0f, 6.0f)));
        // Starts at y 255, 7 above the body's lower edge at 262, so the two overlap instead of
        // meeting on a line.
        add (p, solid (rect (30.0f, 255.0f, 180.0f, 45.0f, 6.0f)));

        Path hose;
        hose.startNewSubPath (190.0f, 150.0f);
        hose.lineTo (212.0f, 150.0f);
        hose.cubicTo (232.0f, 150.0f, 238.0f, 165.0f, 238.0f, 185.0f);
        hose.lineTo (238.0f, 232.0f);
        hose.cubicTo (238.0f, 256.0f, 266.0f, 256.0f, 266.0f, 232.0f);
        hose.lineTo (266.0f, 75.0f);
        hose.lineTo (240.0f, 45.0f);
        add (p, solid (stroke (hose, 12.0f, true, 1.0f)));
        add (p, solid (rect (226.0f, 10.0f, 24.0f, 38.0f, 4.0f)));
        return fitTo (p, 29.69f, -0.82f, 240.94f, 300.32f);
    }

    Path plug (bool connected)
    {
        Path p;
        // Neighbouring parts of the joined plug overlap by 2 to 4 units so that no seam shows: the
        // left cable ends at 152 and its body starts at 150. In the parted one, the space from 212
        // to 262 separates the halves.
        if (connected)
        {
            add (p, solid (rect (0.0f, 246.0f, 152.0f, 20.0f)));
            add (p, solid (rect (150.0f, 180.0f, 104.0f, 152.0f, 16.0f)));
            add (p, solid (rect (250.0f, 205.0f, 100.0f, 102.0f, 14.0f)));
            add (p, solid (rect (348.0f, 246.0f, 164.0f, 20.0f)));
            return fitTo (p, 0.0f, 169.72f, 512.0f, 172.56f);
        }

        add (p, solid (rect (0.0f, 246.0f, 122.0f, 20.0f)));
        add (p, solid (rect (120.0f, 180.0f, 92.0f, 152.0f, 16.0f)));
        add (p, solid (rect (262.0f, 220.0f, 42.0f, 14.0f)));
        add (p, solid (rect (262.0f, 278.0f, 42.0f, 14.0f)));
        add (p, solid (rect (300.0f, 200.0f, 92.0f, 112.0f, 14.0f)));
        add (p, solid (rect (390.0f, 246.0f, 122.0f, 20.0f)));
        return fitTo (p, 0.0f, 99.64f, 512.0f, 158.03f);
    }

    Path lineChart()
    {
        Path p = solid (stroke (polyline ({ 3.0f, 18.0f, 10.0f, 11.0f, 15.0f, 16.0f, 21.0f, 10.0f }), 1.5f, false));
        for (auto c : { Point (3.0f, 18.0f), Point (10.0f, 11.0f), Point (15.0f, 16.0f), Point (21.0f, 10.0f) })
            add (p, solid (circle (c.x, c.y, 2.0f)));
        return p;
    }

    Path powerPlug()
    {
        Path p = solid (rect (13.0f, 8.0f, 6.0f, 8.0f, 1.5f));
        add (p, solid (rect (18.5f, 9.5f, 2.5f, 1.6f)));
        add (p, solid (rect (18.5f, 12.9f, 2.5f, 1.6f)));

        Path cord;
        cord.startNewSubPath (13.5f, 12.0f);
        cord.lineTo (9.5f, 12.0f);
        cord.cubicTo (6.5f, 12.0f, 6.5f, 7.5f, 9.0f, 7.5f);
        cord.cubicTo (11.5f, 7.5f, 11.5f, 12.5f, 8.0f, 14.5f);
        cord.cubicTo (5.5f, 16.0f, 4.0f, 17.5f, 4.0f, 19.5f);
        add (p, solid (stroke (cord, 1.3f, true, 24.0f)));
        return fitTo (p, 3.0f, 4.0f, 18.0f, 16.0f);
    }

    Path openExternal()
    {
        // The mitred corners set the bounds here: the one at (4, 20) with half-width 1 reaches (3,
        // 21), and the arrowhead's at (20, 4) reaches (21, 3), which makes 18 by 18.
        Path p = solid (stroke (polyline ({ 11.0f, 4.0f, 4.0f, 4.0f, 4.0f, 20.0f, 20.0f, 20.0f, 20.0f, 13.0f }), 2.0f,
                                false));
        Path shaft;
        shaft.startNewSubPath (10.0f, 14.0f);
        shaft.lineTo (19.0f, 5.0f);
        add (p, solid (stroke (shaft, 2.0f, false)));
        add (p, solid (stroke (polyline ({ 14.0f, 4.0f, 20.0f, 4.0f, 20.0f, 10.0f }), 2.0f, false)));
        return fitTo (p, 3.0f, 3.0f, 18.0f, 18.0f);
    }

    Path halfDrop()
    {
        // A circle of radius 8 about (12, 13) drawn into a point at (12, 2);
        // the inside is the same shape at radius 6.
        const float cx = 12.0f, cy = 13.0f;
        // The straight side touches the circle at right angles to the radius, so the cosine of the
        // angle is the radius over the distance to the point, 8 / 11, about 43 degrees from the
        // top. It holds for both radii because apexY scales along: radius 6 puts the point at 13 -
        // 8.25 = 4.75.
        const auto tangent = std::acos (8.0f / 11.0f);
        const auto dropShape = [&] (float r, bool rightHalfOnly) {
            const auto apexY = cy - 11.0f * r / 8.0f;
            Path d;
            d.startNewSubPath (cx, apexY);
            d.lineTo (cx + r * std::sin (tangent), cy - r * std::cos (tangent));
            d.addCentredArc (cx, cy, r, r, 0.0f, tangent, rightHalfOnly ? pi : 2.0f * pi - tangent, false);
            d.closeSubPath();
            return d;
        };

        Path p = solid (dropShape (8.0f, false));
        add (p, hole (dropShape (6.0f, false)));
        // The outline counts 1 and the hole takes it to 0; this half brings the right side back to
        // 1, so it fills while the left stays empty.
        add (p, solid (dropShape (6.0f, true)));
        return fitTo (p, 4.0f, 2.0f, 16.0f, 19.0f);
    }

    Path pingPong()
    {
        Path p = solid (circle (180.0f, 118.0f, 115.0f));
        Path handle;
        // The handle starts about 112 from the disc's centre, inside its radius of 115, so the two
        // join. The ball's centre is about 167 away, more than 115 + 30, so it stands apart.
        handle.startNewSubPath (100.0f, 196.0f);
        handle.lineTo (20.0f, 276.0f);
        add (p, solid (stroke (handle, 38.0f, true, 1.0f)));
        add (p, solid (circle (264.0f, 262.0f, 30.0f)));
        return fitTo (p, -0.98f, 2.3f, 297.98f, 292.4f);
    }

    Path duck()
    {
        Path body;
        body.startNewSubPath (10.0f, 175.0f);
        body.cubicTo (40.0f, 150.0f, 80.0f, 140.0f, 112.0f, 140.0f);
        body.cubicTo (110.0f, 70.0f, 160.0f, 30.0f, 215.0f, 30.0f);
        body.cubicTo (290.0f, 30.0f, 330.0f, 90.0f, 320.0f, 160.0f);
        body.cubicTo (315.0f, 200.0f, 300.0f, 225.0f, 300.0f, 240.0f);
        body.cubicTo (360.0f, 250.0f, 430.0f, 230.0f, 490.0f, 170.0f);
        body.cubicTo (510.0f, 260.0f, 500.0f, 400.0f, 400.0f, 460.0f);
        body.cubicTo (330.0f, 500.0f, 150.0f, 500.0f, 90.0f, 450.0f);
        body.cubicTo (40.0f, 400.0f, 50.0f, 300.0f, 140.0f, 250.0f);
        body.cubicTo (110.0f, 230.0f, 60.0f, 215.0f, 30.0f, 200.0f);
        body.closeSubPath();

        // The stroked body has an inner loop that must stay open; solid would turn it like the
        // outer one and fill the bird. The eye lies in that hollow, where it counts 1.
        Path p = ring (stroke (body, 28.0f, true, 1.0f));
        add (p, solid (circle (222.0f, 108.0f, 20.0f)));
        return fitTo (p, -1.28f, 13.71f, 515.44f, 484.58f);
    }

    Path rewindCircle()
    {
        Path p = circleRing (256.0f, 285.05f, 256.0f, 212.0f);
        add (p, solid (polygon ({ 300.0f, 0.0f, 300.0f, 62.0f, 236.0f, 31.0f })));
        add (p, solid (polygon ({ 150.0f, 285.05f, 250.0f, 200.0f, 250.0f, 370.0f })));
        add (p, solid (polygon ({ 250.0f, 285.05f, 350.0f, 200.0f, 350.0f, 370.0f })));
        return p;
    }

    Path loopArrows()
    {
        Path upper;
        upper.startNewSubPath (70.0f, 320.0f);
        upper.lineTo (70.0f, 210.0f);
        upper.cubicTo (70.0f, 160.0f, 100.0f, 130.0f, 150.0f, 130.0f);
        upper.lineTo (400.0f, 130.0f);

        Path half = solid (stroke (upper, 50.0f, true, 1.0f));
        add (half, solid (polygon ({ 390.0f, 65.0f, 480.0f, 130.0f, 390.0f, 195.0f })));

        // p must take its copy before half is turned in place. The turn sends (x, y) to (512 - x,
        // 512 - y), so the tip at (480, 130) lands at (32, 382).
        Path p = half;
        half.applyTransform (juce::AffineTransform::rotation (pi, 256.0f, 256.0f));
        add (p, half);
        return fitTo (p, -0.02f, 64.65f, 512.04f, 382.7f);
    }

    Path decayCurve()
    {
        Path p = solid (stroke (polyline ({ 20.0f, 0.0f, 20.0f, 492.0f, 512.0f, 492.0f }), 40.0f, false));
        Path curve;
        curve.startNewSubPath (70.0f, 40.0f);
        curve.cubicTo (130.0f, 360.0f, 250.0f, 430.0f, 490.0f, 440.0f);
        add (p, solid (stroke (curve, 30.0f, true, 1.0f)));
        return fitTo (p, 0.0f, 0.51f, 512.0f, 510.98f);
    }

    Path infoCircle()
    {
        Path disc;
        disc.addEllipse (0.0f, 0.0f, 924.0f, 922.67f);
        Path p = solid (disc);
        add (p, hole (circle (525.0f, 250.0f, 64.0f)));
        add (p, hole (polygon ({ 440.0f, 375.0f, 580.0f, 375.0f, 512.0f, 695.0f, 572.0f, 695.0f, 562.0f, 745.0f,
                                 350.0f, 745.0f, 360.0f, 695.0f, 372.0f, 695.0f })));
        return p;
    }

    Path rotate()
    {
        const float cx = 8.1f, cy = 8.65f, end = 1.6f * pi;
        Path p = solid (arcBand (cx, cy, 5.6f, 7.6f, 0.1f * pi, end));

        // The head sits on the band's open end and points on clockwise.
        const auto at = [&] (float r, float angle) { return Point (cx + r * std::sin (angle), cy - r * std::cos (angle)); };
        // Angles count clockwise from the top, as in JUCE's arcs. The base spans radii 3.8 to 9.4,
        // 2.8 on each side of the band's middle at 6.6. The tip, at 2.02 pi, stops short of the
        // band's start, which lies 0.1 pi past the top.
        const auto a = at (3.8f, end), b = at (9.4f, end), tip = at (6.6f, end + 0.42f * pi);
        add (p, solid (polygon ({ a.x, a.y, b.x, b.y, tip.x, tip.y })));
        return fitTo (p, 0.11f, 0.65f, 15.99f, 16.0f);
    }

    Path plusCircle()
    {
        Path p = solid (circle (600.0f, 600.0f, 600.0f));
        const float lo = 261.84f, hi = 938.16f, a = 600.0f - 95.8f, b = 600.0f + 95.8f;
        // The plus is one loop of twelve corners, not two crossed bars, whose overlap would count
        // -1 and fill the centre again.
        add (p, hole (polygon ({ a, lo, b, lo, b, a, hi, a, hi, b, b, b, b, hi, a, hi, a, b, lo, b, lo, a, a, a })));
        return p;
    }

    Path moveArrows()
    {
        const float c = 590.0f, h = 60.0f, head = 180.0f, wing = 150.0f, far = 1180.0f;
        // The bars run from 179 to 1001 while the head bases lie at 180 and 1000, so each joint
        // overlaps by 1. Where the bars cross the count is 2, which still fills.
        Path p = solid (rect (c - h, head - 1.0f, 2.0f * h, far - 2.0f * head + 2.0f));
        add (p, solid (rect (head - 1.0f, c - h, far - 2.0f * head + 2.0f, 2.0f * h)));
        add (p, solid (polygon ({ c, 0.0f, c + wing, head, c - wing, head })));
        add (p, solid (polygon ({ c, far, c - wing, far - head, c + wing, far - head })));
        add (p, solid (polygon ({ 0.0f, c, head, c - wing, head, c + wing })));
        add (p, solid (polygon ({ far, c, far - head, c + wing, far - head, c - wing })));
        return p;
    }

    Path crosshair()
    {
        Path p = solid (rect (0.0f, 0.0f, 512.0f, 512.0f));
        add (p, hole (rect (40.0f, 40.0f, 432.0f, 432.0f)));
        add (p, solid (rect (236.0f, 40.0f, 40.0f, 90.0f)));
        add (p, solid (rect (236.0f, 382.0f, 40.0f, 90.0f)));
        add (p, solid (rect (40.0f, 236.0f, 90.0f, 40.0f)));
        add (p, solid (rect (382.0f, 236.0f, 90.0f, 40.0f)));
        add (p, solid (circle (256.0f, 256.0f, 40.0f)));
        return p;
    }

    // Gives an icon's finished outline, its parts already turned. Coordinates are each icon's own,
    // from 8 units across for plusIcon to 1200 for plusCircleIcon. numIcons and ids without a case
    // end at the empty path below.
    Path build (IconPathLibrary::IconId icon)
    {
        using namespace IconPathLibrary;
        switch (icon)
        {
            case powerIcon: return power();
            case triangleDownIcon:
                return solid (roundedPolygon ({ { 0.0f, 0.0f }, { 1024.0f, 0.0f }, { 512.0f, 576.0f } }, 32.0f));
            case triangleRightIcon:
                return solid (roundedPolygon ({ { 0.0f, 0.0f }, { 576.0f, 512.0f }, { 0.0f, 1024.0f } }, 32.0f));
            case menuBarsIcon: return menuBars();
            case chevronLeftIcon: return chevron (true);
            case chevronRightIcon: return chevron (false);
            case modNodesIcon: return modNodes();
            case playCircleIcon: return playCircle();
            case metronomeIcon: return metronome();
            case backArrowIcon: return backArrow();
            case lockIcon: return lock();
            case arrowLeftIcon:
                return solid (polygon ({ 17.51f, 3.87f, 15.73f, 2.1f, 5.84f, 12.0f, 15.74f, 21.9f, 17.51f, 20.13f,
                                         9.38f, 12.0f }));
            case arrowRightIcon:
                return solid (polygon ({ 6.23f, 20.23f, 8.0f, 22.0f, 18.0f, 12.0f, 8.0f, 2.0f, 6.23f, 3.77f, 14.46f,
                                         12.0f }));
            case menuLinesIcon: return menuLines();
            case trashIcon: return trash();
            case diceIcon: return dice();
            case clearIcon: return clear();
            case caretDownIcon: return solid (polygon ({ 7.0f, 10.0f, 12.0f, 15.0f, 17.0f, 10.0f }));
            case undoIcon: return undo();
            case redoIcon: return mirroredLeftRight (undo(), 8.0f);
            case cycleArrowsIcon: return cycleArrows();
            case squaredIcon: return squared();
            case fuelPumpIcon: return fuelPump();
            case plugConnectedIcon: return plug (true);
            case plugDisconnectedIcon: return plug (false);
            case lineChartIcon: return lineChart();
            case powerPlugIcon: return powerPlug();
            case openExternalIcon: return openExternal();
            case closeIcon: return solid (cross (12.0f, 12.0f, 7.0f, 7.0f, 1.41f));
            case enterIcon:
                return solid (polygon ({ 11.0f, 9.0f, 12.42f, 10.42f, 8.83f, 14.0f, 18.0f, 14.0f, 18.0f, 4.0f, 20.0f,
                                         4.0f, 20.0f, 16.0f, 8.83f, 16.0f, 12.42f, 19.58f, 11.0f, 21.0f, 5.0f, 15.0f }));
            case plusIcon:
                return solid (polygon ({ 3.0f, 0.0f, 3.0f, 3.0f, 0.0f, 3.0f, 0.0f, 5.0f, 3.0f, 5.0f, 3.0f, 8.0f, 5.0f,
                                         8.0f, 5.0f, 5.0f, 8.0f, 5.0f, 8.0f, 3.0f, 5.0f, 3.0f, 5.0f, 0.0f }));
            case shuffleIcon:
            {
                Path p = solid (polygon ({ 10.59f, 9.17f, 5.41f, 4.0f, 4.0f, 5.41f, 9.17f, 10.58f }));
                add (p, solid (polygon ({ 14.5f, 4.0f, 16.54f, 6.04f, 4.0f, 18.59f, 5.41f, 20.0f, 17.96f, 7.46f,
                                          20.0f, 9.5f, 20.0f, 4.0f })));
                add (p, solid (polygon ({ 14.83f, 13.41f, 13.42f, 14.82f, 16.55f, 17.95f, 14.5f, 20.0f, 20.0f, 20.0f,
                                          20.0f, 14.5f, 17.96f, 16.54f })));
                return p;
            }
            case halfDropIcon: return halfDrop();
            case pingPongIcon: return pingPong();
            case duckIcon: return duck();
            case smallTriangleDownIcon: return solid (polygon ({ 7.0f, 10.0f, 12.0f, 15.0f, 17.0f, 10.0f }));
            case smallTriangleUpIcon: return solid (polygon ({ 7.0f, 14.0f, 12.0f, 9.0f, 17.0f, 14.0f }));
            case chevronDownIcon:
                return solid (polygon ({ 16.59f, 8.59f, 12.0f, 13.17f, 7.41f, 8.59f, 6.0f, 10.0f, 12.0f, 16.0f, 18.0f,
                                         10.0f }));
            case pauseCircleIcon: return pauseCircle();
            case rewindCircleIcon: return rewindCircle();
            case loopArrowsIcon: return loopArrows();
            case decayCurveIcon: return decayCurve();
            case infoCircleIcon: return infoCircle();
            case rotateIcon: return rotate();
            case plusCircleIcon: return plusCircle();
            case handIcon:
                return solid (polygon ({ 23.0f, 4.0f, 23.0f, 24.0f, 10.02f, 24.0f, 1.0f, 14.83f, 2.9f, 13.0f, 8.0f,
                                         15.91f, 8.0f, 3.0f, 11.0f, 3.0f, 11.0f, 11.0f, 12.0f, 11.0f, 12.0f, 0.0f,
                                         15.0f, 0.0f, 15.0f, 11.0f, 16.0f, 11.0f, 16.0f, 1.0f, 19.0f, 1.0f, 19.0f,
                                         11.0f, 20.0f, 11.0f, 20.0f, 4.0f }));
            case moveArrowsIcon: return moveArrows();
            case crosshairIcon: return crosshair();
            case numIcons: break;
        }
        return {};
    }

    // The set is built as a whole when the first caller arrives, even if it wants a single icon.
    // It stays unchanged until the module is unloaded or the program ends, so pointers into the
    // blocks stay good until then.
    const std::array<juce::MemoryBlock, IconPathLibrary::numIcons>& allIconData()
    {
        static const auto data = [] {
            std::array<juce::MemoryBlock, IconPathLibrary::numIcons> blocks;
            for (int i = 0; i < IconPathLibrary::numIcons; ++i)
            {
                auto path = build ((IconPathLibrary::IconId) i);
                // The rule is stored in the bytes, so a path decoded from them fills by the rule
                // that solid and hole rely on.
                path.setUsingNonZeroWinding (true);
                // The stream may grow the block beyond what is written and trims it when
                // destroyed, at the end of each pass. The block's size is exact only from then on.
                juce::MemoryOutputStream out (blocks[(size_t) i], false);
                path.writePathToStream (out);
                // The two zero bytes count in the size getData reports; decoding stops at the
                // path's own end mark before them.
                out.writeByte (0);
                out.writeByte (0);
            }
            return blocks;
        }();
        return data;
    }
}

namespace IconPathLibrary
{
    // Returns a view, not a copy: the memory belongs to the static array and must not be freed or
    // changed by the caller. The id is tested before it becomes an unsigned index.
    IconData getData (IconId icon)
    {
        if (icon < 0 || icon >= numIcons)
            return {};

        const auto& block = allIconData()[(size_t) icon];
        return { block.getData(), block.getSize() };
    }

    const char* getName (IconId icon)
    {
        static const char* const names[] = {
            "powerIcon", "triangleDownIcon", "triangleRightIcon", "menuBarsIcon", "chevronLeftIcon",
            "chevronRightIcon", "modNodesIcon", "playCircleIcon", "metronomeIcon", "backArrowIcon", "lockIcon",
            "arrowLeftIcon", "arrowRightIcon", "menuLinesIcon", "trashIcon", "diceIcon", "clearIcon",
            "caretDownIcon", "undoIcon", "redoIcon", "cycleArrowsIcon", "squaredIcon", "fuelPumpIcon",
            "plugConnectedIcon", "plugDisconnectedIcon", "lineChartIcon", "powerPlugIcon", "openExternalIcon",
            "closeIcon", "enterIcon", "plusIcon", "shuffleIcon", "halfDropIcon", "pingPongIcon", "duckIcon",
            "smallTriangleDownIcon", "smallTriangleUpIcon", "chevronDownIcon", "pauseCircleIcon",
            "rewindCircleIcon", "loopArrowsIcon", "decayCurveIcon", "infoCircleIcon", "rotateIcon",
            "plusCircleIcon", "handIcon", "moveArrowsIcon", "crosshairIcon"
        };
        // Checks the number of names but not their order, which has to follow the enum because the
        // id is used as the index.
        static_assert (sizeof (names) / sizeof (names[0]) == numIcons, "one name per icon");
        return icon >= 0 && icon < numIcons ? names[icon] : "";
    }

    // Decodes afresh on each call, so the caller owns the path and may transform it. An id out of
    // range leaves it empty.
    juce::Path load (IconId icon)
    {
        juce::Path path;
        const auto data = getData (icon);
        if (data.data != nullptr)
            path.loadPathFromData (data.data, data.size);
        return path;
    }

    juce::Path load (std::optional<IconId> icon)
    {
        return icon.has_value() ? load (*icon) : juce::Path();
    }

    juce::AffineTransform fitTransform (const juce::Path& path, juce::Rectangle<float> area, float scale)
    {
        // Keeps proportions, then scales about the area's centre. A 24 by 24 path in an area of
        // 100 by 50 at (0, 0) grows to 50 by 50 at (25, 0); a scale of 0.5 then shrinks it to 25
        // by 25 at (37.5, 12.5).
        const auto fit = path.getTransformToScaleToFit (area, true, juce::Justification::centred);
        if (scale == 1.0f)
            return fit;
        return fit.scaled (scale, scale, area.getCentreX(), area.getCentreY());
    }

    juce::Path loadFitted (std::optional<IconId> icon, juce::Rectangle<float> area, float scale)
    {
        auto path = load (icon);
        if (! path.isEmpty())
            path.applyTransform (fitTransform (path, area, scale));
        return path;
    }

    // Paints with the colour or fill already set on g; with no icon it paints nothing. The path is
    // decoded and placed anew on each call, so a caller that repaints often can keep the result of
    // loadFitted instead.
    void fill (juce::Graphics& g, std::optional<IconId> icon, juce::Rectangle<float> area, float scale)
    {
        const auto path = loadFitted (icon, area, scale);
        if (! path.isEmpty())
            g.fillPath (path);
    }
}
