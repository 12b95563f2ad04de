#!/usr/bin/env python3
"""Draws the program's images into resources/Image: the tool-button icons, the window icon, the
splash picture and the busy animation. Plain Python (no imaging library): shapes are tested per
sub-sample and blended, then written as PNG, ICO and GIF. Run it again after changing a drawing;
the generated files are kept in the repository."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "Image")

# ---- shapes: predicates on a point ------------------------------------------------------------


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1, a0=None, a1=None):
    """Annulus; with a0/a1 (degrees, counter-clockwise from +x with y up) only that arc."""
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        if not (r0 * r0 <= d <= r1 * r1):
            return False
        if a0 is None:
            return True
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (a - a0) % 360 <= (a1 - a0) % 360
    return inside


def seg(x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy or 1e-9
    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= (w / 2) ** 2
    return inside


def polyline(points, w):
    return union(*[seg(*points[i], *points[i + 1], w) for i in range(len(points) - 1)])


def poly(points):
    def inside(x, y):
        c = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, *b):
    return lambda x, y: a(x, y) and not any(s(x, y) for s in b)


# ---- raster -----------------------------------------------------------------------------------


def render(w, h, layers, background=(0, 0, 0, 0), ss=4):
    """layers: (shape, colour) or (shape, function(x, y) -> colour); colours RGBA 0..255."""
    pixels = []
    for py in range(h):
        row = []
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    x = px + (sx + 0.5) / ss
                    y = py + (sy + 0.5) / ss
                    r, g, b, a = [c / 255 for c in background]
                    for shape, colour in layers:
                        if shape(x, y):
                            c = colour(x, y) if callable(colour) else colour
                            ca = c[3] / 255
                            r = c[0] / 255 * ca + r * (1 - ca)
                            g = c[1] / 255 * ca + g * (1 - ca)
                            b = c[2] / 255 * ca + b * (1 - ca)
                            a = ca + a * (1 - ca)
                    # premultiplied accumulation keeps edges clean against transparency
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = ss * ss
            a = acc[3] / n
            if a > 0:
                row.append(tuple(round(min(1, v / n / a) * 255) for v in acc[:3]) + (round(a * 255),))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def write_png(path, pixels):
    h, w = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def scale(pixels, size):
    """Box-filtered reduction of a square image to size x size."""
    n = len(pixels)
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            y0, y1 = y * n // size, (y + 1) * n // size
            x0, x1 = x * n // size, (x + 1) * n // size
            cells = [pixels[j][i] for j in range(y0, y1) for i in range(x0, x1)]
            a = sum(c[3] for c in cells)
            if a == 0:
                row.append((0, 0, 0, 0))
                continue
            rgb = tuple(round(sum(c[k] * c[3] for c in cells) / a) for k in range(3))
            row.append(rgb + (round(a / len(cells)),))
        out.append(row)
    return out


def write_ico(path, images):
    """Classic ICO entries (32-bit BGRA bitmaps with their AND mask), readable everywhere."""
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for pixels in images:
        size = len(pixels)
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        xor = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(pixels) for p in row)
        stride = ((size + 31) // 32) * 4
        mask = b""
        for row in reversed(pixels):
            line = bytearray(stride)
            for x, p in enumerate(row):
                if p[3] == 0:
                    line[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(line)
        blob = header + xor + mask
        entries.append(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs))


def write_gif(path, frames, delay_cs, matte):
    """Animated GIF, looping. A 6x6x6 colour cube plus one transparent index; pixels are matted
    on the dialog colour so their soft edges look right there."""
    h, w = len(frames[0]), len(frames[0][0])
    palette = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    palette += [(0, 0, 0)] * (256 - len(palette))
    transparent = 255

    def index(p):
        if p[3] == 0:
            return transparent
        a = p[3] / 255
        rgb = [p[k] * a + matte[k] * (1 - a) for k in range(3)]
        r, g, b = (min(5, round(v / 51)) for v in rgb)
        return r * 36 + g * 6 + b

    def lzw(indices):
        # Literal codes only, with a clear code before the table would outgrow nine bits.
        codes, clear, end = [], 256, 257
        for i in range(0, len(indices), 250):
            codes.append(clear)
            codes.extend(indices[i:i + 250])
        codes.append(end)
        out, acc, nbits = bytearray(), 0, 0
        for c in codes:
            acc |= c << nbits
            nbits += 9
            while nbits >= 8:
                out.append(acc & 0xFF)
                acc >>= 8
                nbits -= 8
        if nbits:
            out.append(acc & 0xFF)
        blocks = b"".join(bytes([len(out[i:i + 255])]) + bytes(out[i:i + 255]) for i in range(0, len(out), 255))
        return bytes([8]) + blocks + b"\x00"

    data = b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF7, 0, 0) + b"".join(bytes(c) for c in palette)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame in frames:
        data += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x09, delay_cs, transparent, 0)
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        data += lzw([index(p) for row in frame for p in row])
    data += b"\x3B"
    with open(path, "wb") as f:
        f.write(data)


# ---- drawings ---------------------------------------------------------------------------------

WHITE = (255, 255, 255, 255)
GROUPS = {
    "system": (59, 110, 165),
    "device": (31, 138, 112),
    "data": (217, 130, 43),
    "report": (122, 79, 163),
    "notice": (192, 57, 43),
    "help": (74, 98, 116),
}


def tile(colour):
    """Rounded tile, a little lighter at the top."""
    def shade(x, y):
        k = 1.18 - 0.3 * y / 64
        return tuple(min(255, round(c * k)) for c in colour) + (255,)
    return [(rrect(3, 3, 61, 61, 12), shade)]


def gear():
    teeth = [seg(32 + 14 * math.cos(a), 32 + 14 * math.sin(a), 32 + 22 * math.cos(a), 32 + 22 * math.sin(a), 8)
             for a in (k * math.pi / 4 for k in range(8))]
    return minus(union(circle(32, 32, 16), *teeth), circle(32, 32, 6.5))


def chip():
    pins = []
    for k in range(3):
        p = 24 + k * 8
        pins += [seg(p, 12, p, 18, 3.5), seg(p, 46, p, 52, 3.5), seg(12, p, 18, p, 3.5), seg(46, p, 52, p, 3.5)]
    body = minus(rrect(18, 18, 46, 46, 4), rrect(25, 25, 39, 39, 2))
    return union(body, *pins)


def logger(colour):
    body = minus(rrect(11, 16, 53, 48, 5), rrect(16, 21, 48, 33, 2))
    return [(body, WHITE), (circle(21, 41, 2.6), colour + (255,)), (circle(29, 41, 2.6), colour + (255,)),
            (polyline([(18, 29), (25, 25), (31, 29), (38, 24), (46, 27)], 2.2), WHITE)]


def sliders(colour):
    layers = []
    for k, knob in enumerate((24, 40, 30)):
        y = 19 + k * 13
        layers += [(seg(14, y, 50, y, 3), WHITE), (circle(knob, y, 5.5), WHITE), (circle(knob, y, 2.5), colour + (255,))]
    return layers


def thermometer(cx=32, top=12, bottom=42, bulb=8):
    glass = union(seg(cx, top, cx, bottom, 10), circle(cx, bottom + 5, bulb))
    ticks = union(*[seg(cx + 8, top + 4 + 6 * k, cx + 13, top + 4 + 6 * k, 2) for k in range(4)])
    return glass, ticks, union(seg(cx, top + 10, cx, bottom, 4), circle(cx, bottom + 5, bulb - 3.5))


def calibration(colour):
    glass, ticks, mercury = thermometer(28)
    return [(glass, WHITE), (ticks, WHITE), (mercury, colour + (255,))]


def chart():
    axes = polyline([(14, 12), (14, 50), (52, 50)], 3.5)
    line = polyline([(19, 42), (27, 30), (34, 36), (42, 20), (50, 26)], 3.5)
    return union(axes, line, circle(42, 20, 3.5))


def document(colour):
    page = poly([(16, 10), (40, 10), (50, 20), (50, 54), (16, 54)])
    fold = poly([(40, 10), (40, 20), (50, 20)])
    lines = union(*[seg(22, 28 + 7 * k, 44 - (8 if k == 3 else 0), 28 + 7 * k, 3) for k in range(4)])
    return [(page, WHITE), (fold, colour + (150,)), (lines, colour + (255,))]


def export_table(colour):
    """A sheet of cells with an arrow leaving it: a table written out to a file."""
    sheet = rrect(10, 12, 42, 52, 3)
    cells = union(*[rrect(14 + 10 * c, 22 + 8 * r, 21 + 10 * c, 27 + 8 * r, 1) for c in range(3) for r in range(4)])
    head = rrect(14, 15, 38, 19, 1)
    arrow = union(seg(34, 40, 48, 40, 5), poly([(46, 31), (56, 40), (46, 49)]))
    return [(sheet, WHITE), (head, colour + (255,)), (cells, colour + (110,)),
            (union(seg(34, 40, 48, 40, 9), circle(50, 40, 9)), colour + (255,)), (arrow, WHITE)]


def bell():
    dome = union(circle(32, 27, 13), rrect(19, 27, 45, 42, 1), seg(13, 43, 51, 43, 5))
    return union(dome, circle(32, 49, 4.5), seg(32, 9, 32, 15, 3.5))


def download():
    return union(seg(32, 11, 32, 36, 6), poly([(20, 30), (44, 30), (32, 44)]),
                 polyline([(14, 42), (14, 52), (50, 52), (50, 42)], 4))


def trash(colour):
    body = poly([(18, 20), (46, 20), (43, 53), (21, 53)])
    slots = union(*[seg(x, 26, x, 47, 2.6) for x in (26, 32, 38)])
    return [(union(seg(14, 16, 50, 16, 4), polyline([(26, 15), (27, 10), (37, 10), (38, 15)], 3)), WHITE),
            (body, WHITE), (slots, colour + (255,))]


def question():
    hook = ring(32, 24, 6, 12, 300, 180)
    return union(hook, seg(37.2, 30, 32, 36, 6), seg(32, 36, 32, 40, 6), circle(32, 49, 4))


def bubble(colour):
    shape = union(rrect(10, 13, 54, 43, 9), poly([(20, 40), (32, 40), (18, 53)]))
    dots = union(*[circle(x, 28, 3.3) for x in (22, 32, 42)])
    return [(shape, WHITE), (dots, colour + (255,))]


def info():
    return union(ring(32, 32, 19, 23), circle(32, 21, 3.6), seg(32, 29, 32, 43, 6))


def icon(group, glyph):
    """glyph: a white shape, or a function of the group colour giving layers."""
    colour = GROUPS[group]
    layers = glyph(colour) if glyph in LAYERED else [(glyph, WHITE)]
    return render(64, 64, tile(colour) + layers)


def app_icon():
    colour = (41, 98, 163)
    glass, ticks, mercury = thermometer(24, 10, 38, 8)
    wave = polyline([(33, 46), (39, 34), (45, 40), (53, 24)], 4)
    return render(
        64, 64, tile(colour) + [(glass, WHITE), (ticks, WHITE), (mercury, (214, 69, 65, 255)), (wave, (255, 214, 102, 255))])


def splash():
    w, h = 520, 300

    def sky(x, y):
        t = y / h
        return (round(24 + 20 * t), round(62 + 60 * t), round(110 + 40 * t), 255)

    grid = union(*[seg(60, y, 470, y, 1) for y in range(70, 250, 30)])
    curve = polyline([(60 + 10 * k, 190 - 60 * math.sin(k / 6.0) - k * 1.2) for k in range(42)], 5)
    glass = union(seg(420, 70, 420, 200, 26), circle(420, 215, 24))
    mercury = union(seg(420, 110, 420, 200, 10), circle(420, 215, 15))
    ticks = union(*[seg(440, 85 + 20 * k, 452, 85 + 20 * k, 3) for k in range(6)])
    return render(w, h, [(lambda x, y: True, sky), (grid, (255, 255, 255, 40)), (curve, (255, 214, 102, 255)),
                         (glass, (245, 248, 252, 255)), (mercury, (214, 69, 65, 255)), (ticks, (245, 248, 252, 255)),
                         (rrect(0, 276, 520, 300, 0), (255, 255, 255, 30))], ss=2)


def logo():
    """The report logo: the thermometer and curve of the program icon on a wide band."""
    w, h = 500, 180
    colour = (41, 98, 163)
    band = rrect(4, 4, w - 4, h - 4, 28)
    glass = union(seg(90, 40, 90, 118, 26), circle(90, 132, 24))
    mercury = union(seg(90, 70, 90, 130, 10), circle(90, 132, 15))
    ticks = union(*[seg(110, 50 + 16 * k, 122, 50 + 16 * k, 3) for k in range(5)])
    curve = polyline([(160 + 10 * k, 110 - 40 * math.sin(k / 4.0) - k * 0.8) for k in range(30)], 8)
    bars = union(*[rrect(200 + 60 * k, 150 - 18 * k, 236 + 60 * k, 160, 4) for k in range(4)])
    return render(w, h, [(band, colour + (255,)), (bars, (255, 255, 255, 60)), (glass, WHITE), (ticks, WHITE),
                         (mercury, (214, 69, 65, 255)), (curve, (255, 214, 102, 255))], ss=2)


def spinner_frames():
    frames = []
    for f in range(12):
        layers = []
        for k in range(12):
            a = 2 * math.pi * k / 12
            age = (f - k) % 12
            shade = 60 + round(age * 15)
            layers.append((circle(16 + 11 * math.cos(a), 16 + 11 * math.sin(a), 2.6 - age * 0.08),
                           (shade // 3, 90 + shade // 2, min(255, 150 + shade), 255)))
        frames.append(render(32, 32, layers))
    return frames


def checkbox(checked):
    """The legend's check mark: a box, ticked or empty."""
    frame = minus(rrect(3, 3, 29, 29, 5), rrect(6, 6, 26, 26, 3))
    layers = [(rrect(3, 3, 29, 29, 5), WHITE), (frame, (74, 98, 116, 255))]
    if checked:
        layers.append((polyline([(9, 16), (14, 21), (23, 10)], 3.6), GROUPS["device"] + (255,)))
    return render(32, 32, layers)


LAYERED = (logger, sliders, calibration, document, export_table, trash, bubble)

ICONS = {
    "SystemSet.png": ("system", gear()),
    "SystemSetDevice.png": ("system", chip()),
    "AcquisitionDevices.png": ("device", logger),
    "AcquisitionSet.png": ("device", sliders),
    "Calibration.png": ("device", calibration),
    "Parameters.png": ("data", chart()),
    "ValidationReport.png": ("report", document),
    "Import.png": ("report", export_table),
    "AuditLog.png": ("notice", bell()),
    "DownloadLog.png": ("notice", download()),
    "LogDelete.png": ("notice", trash),
    "Help.png": ("help", question()),
    "Message.png": ("help", bubble),
    "AboutUs.png": ("help", info()),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (group, glyph) in ICONS.items():
        write_png(os.path.join(OUT, name), icon(group, glyph))
    big = app_icon()
    write_png(os.path.join(OUT, "Halvex.png"), big)
    write_ico(os.path.join(OUT, "Halvex.ico"), [scale(big, 16), scale(big, 32), scale(big, 48), big])
    write_png(os.path.join(OUT, "Open.png"), splash())
    write_png(os.path.join(OUT, "Logo.png"), logo())
    write_png(os.path.join(OUT, "Checkbox_checked.png"), checkbox(True))
    write_png(os.path.join(OUT, "Checkbox_unchecked.png"), checkbox(False))
    write_gif(os.path.join(OUT, "wait.gif"), spinner_frames(), 8, (240, 240, 240))


if __name__ == "__main__":
    main()
