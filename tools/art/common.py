import math, os
O = "#2b2233"
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "art")

def hx(c):
    c = c.lstrip('#'); return [int(c[i:i+2], 16) for i in (0, 2, 4)]
def mix(a, b, t):
    A, B = hx(a), hx(b)
    return "#%02x%02x%02x" % tuple(round(A[i] + (B[i] - A[i]) * t) for i in range(3))
def dark(c, t=0.22): return mix(c, "#2b2233", t)
def light(c, t=0.35): return mix(c, "#ffffff", t)

def f(v):
    s = ("%.1f" % v).rstrip('0').rstrip('.')
    return "0" if s in ("-0", "") else s

def svg(w, h, body, extra_defs=""):
    d = ("<defs>%s</defs>" % extra_defs) if extra_defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s%s</svg>\n'
            % (w, h, w, h, d, body))

def write(rel, text):
    p = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w") as fh: fh.write(text)

def circ(cx, cy, r, fill="none", stroke=None, sw=4, extra=""):
    s = '<circle cx="%s" cy="%s" r="%s" fill="%s"' % (f(cx), f(cy), f(r), fill)
    if stroke: s += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
    return s + extra + '/>'
def ell(cx, cy, rx, ry, fill="none", stroke=None, sw=4, extra=""):
    s = '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"' % (f(cx), f(cy), f(rx), f(ry), fill)
    if stroke: s += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
    return s + extra + '/>'
def rect(x, y, w, h, fill="none", stroke=None, sw=4, rx=0, extra=""):
    s = '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"' % (f(x), f(y), f(w), f(h), fill)
    if rx: s += ' rx="%s"' % f(rx)
    if stroke: s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw))
    return s + extra + '/>'
def path(d, fill="none", stroke=None, sw=4, extra="", cap="round"):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke: s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="%s"' % (stroke, f(sw), cap)
    return s + extra + '/>'
def poly(pts, fill="none", stroke=None, sw=4, extra=""):
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts) + "Z"
    return path(d, fill, stroke, sw, extra)
def star_pts(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n); r = r1 if i % 2 == 0 else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts
def radial(id, stops, cx="50%", cy="50%", r="50%"):
    s = '<radialGradient id="%s" cx="%s" cy="%s" r="%s">' % (id, cx, cy, r)
    for off, col, op in stops:
        s += '<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (off, col, op)
    return s + '</radialGradient>'
def linear(id, stops, x1="0%", y1="0%", x2="0%", y2="100%"):
    s = '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">' % (id, x1, y1, x2, y2)
    for off, col, op in stops:
        s += '<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (off, col, op)
    return s + '</linearGradient>'
def g(inner, transform=None, opacity=None):
    a = ""
    if transform: a += ' transform="%s"' % transform
    if opacity is not None: a += ' opacity="%s"' % opacity
    return "<g%s>%s</g>" % (a, inner)
