#!/usr/bin/env python3
"""Makes the demo claim's scanned papers as a scanner chain makes them: each paper is laid out as a
page (a small PDF with the standard fonts), poppler's pdftoppm draws it at the scanner's
resolution (as scanimage hands a PNM to the next tool) and netpbm's pamtotiff writes the TIFF.

  repair-agreement.tif   Letter, 600 dpi, bilevel, Group 4: the contractor's signed repair
                         agreement (ScnDoc.db row 1).
  riverside-inn-folio.tif  two Letter pages, 300 dpi, 8-bit grey, LZW: the hotel's folio to
                         05/20/2024 (AttachDoc.DB row 1).

Run from anywhere: python3 demo/scans/make-scans.py (needs poppler-utils and netpbm).
"""
import os
import random
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LETTER = (612, 792)  # points


def escaped(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


class Page:
    """A page's content stream: text lines in Times or Helvetica, rules and pen strokes."""

    FONTS = {"R": "/F1", "B": "/F2", "H": "/F3", "HB": "/F4"}

    def __init__(self):
        self.ops = []

    def text(self, x, y, size, line, font="R"):
        self.ops.append(f"BT {self.FONTS[font]} {size} Tf {x} {y} Td ({escaped(line)}) Tj ET")

    def right(self, x, y, size, line, font="R"):
        # Right-aligned by a width estimate good enough for figures in a column.
        width = 0.5 * size * len(line)
        self.text(x - width, y, size, line, font)

    def rule(self, x1, y1, x2, y2, width=0.6):
        self.ops.append(f"{width} w {x1} {y1} m {x2} {y2} l S")

    def signature(self, x, y, seed):
        # A pen stroke: loops along the line, as a hurried hand signs.
        rng = random.Random(seed)
        path = [f"1.1 w 1 J 1 j {x} {y} m"]
        px = x
        for _ in range(9):
            step = rng.uniform(10, 18)
            c1 = (px + step * 0.3, y + rng.uniform(8, 22))
            c2 = (px + step * 0.8, y - rng.uniform(4, 12))
            px += step
            path.append(f"{c1[0]:.1f} {c1[1]:.1f} {c2[0]:.1f} {c2[1]:.1f} {px:.1f} {y + rng.uniform(-3, 4):.1f} c")
        path.append("S")
        self.ops.append(" ".join(path))


def write_pdf(pages, path):
    objects = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        None,  # the page tree, once the pages are numbered
        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
    ]
    kids = []
    for page in pages:
        content = "\n".join(page.ops).encode("latin-1")
        objects.append(f"<< /Length {len(content)} >>\nstream\n".encode("latin-1") + content + b"\nendstream")
        objects.append(
            f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {LETTER[0]} {LETTER[1]}] /Contents {len(objects)} 0 R "
            "/Resources << /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R /F4 6 0 R >> >> >>"
        )
        kids.append(f"{len(objects)} 0 R")
    objects[1] = f"<< /Type /Pages /Kids [{' '.join(kids)}] /Count {len(kids)} >>"
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n".encode("latin-1")
        out += body if isinstance(body, bytes) else body.encode("latin-1")
        out += b"\nendobj\n"
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode("latin-1")
    for offset in offsets:
        out += f"{offset:010d} 00000 n \n".encode("latin-1")
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode("latin-1")
    with open(path, "wb") as file:
        file.write(out)


def repair_agreement():
    page = Page()
    top = 740
    page.text(72, top, 20, "RIVERBEND BUILDERS", "HB")
    page.text(72, top - 16, 9, "Roofing  -  Kitchens  -  Storm Repair        2250 Riverbend Road, Columbus, OH 43215        614-555-0177", "H")
    page.rule(72, top - 24, 540, top - 24, 1.2)
    y = top - 60
    page.text(72, y, 11, "May 17, 2024")
    y -= 36
    for line in ["Dana L. Whitcomb", "Northfield Adjusting"]:
        page.text(72, y, 11, line)
        y -= 14
    y -= 18
    page.text(72, y, 11, "Re:", "B")
    for line in [
        "Robin J. Hale, 17 Larkspur Lane, Columbus, OH 43215",
        "Claim HQ-1001 (your file CN-2024-1001), windstorm of May 14, 2024",
    ]:
        page.text(100, y, 11, line, "B")
        y -= 14
    y -= 18
    page.text(72, y, 11, "Dear Dana Whitcomb:")
    y -= 24
    for line in [
        "We went over your estimates of May 16, 2024 with the insured and agree to do the work they",
        "describe for the amounts they give:",
    ]:
        page.text(72, y, 11, line)
        y -= 14
    y -= 12
    rows = [
        ("Dwelling: base cabinets and drywall on the kitchen's west wall; the roof", "$9,798.80"),
        ("reshingled on both slopes, since the north slope's shingle line is", ""),
        ("discontinued and cannot be matched", ""),
        ("Detached garage: the north, east and west walls repainted", "$540.60"),
    ]
    for label, amount in rows:
        page.text(90, y, 11, label)
        if amount:
            page.right(520, y, 11, amount)
        y -= 14
    page.rule(440, y + 8, 522, y + 8)
    y -= 6
    page.text(90, y, 11, "Agreed cost of repairs", "B")
    page.right(522, y, 11, "$10,339.40", "B")
    y -= 30
    for line in [
        "We start on the roof on Monday, May 20, 2024. The repairs take three weeks from the storm: the",
        "kitchen and the roof are done and the family can move home on Tuesday, June 4, 2024.",
        "",
        "The stain on the hall ceiling is old and no part of this work.",
    ]:
        if line:
            page.text(72, y, 11, line)
        y -= 14
    y -= 20
    page.text(72, y, 11, "Sincerely,")
    y -= 40
    page.signature(76, y + 6, 1)
    page.rule(72, y, 252, y)
    page.text(72, y - 13, 10, "Marcus T. Reyes, Owner, Riverbend Builders")
    y -= 70
    page.text(72, y + 30, 11, "Accepted by the insured:")
    page.signature(76, y + 6, 7)
    page.rule(72, y, 252, y)
    page.text(72, y - 13, 10, "Robin J. Hale")
    page.text(320, y + 4, 11, "5/17/24")
    page.rule(310, y, 420, y)
    page.text(320, y - 13, 10, "Date")
    return [page]


def folio():
    first = Page()
    second = Page()
    for number, page in enumerate((first, second), start=1):
        page.text(72, 740, 18, "RIVERSIDE INN", "HB")
        page.text(72, 726, 9, "480 Riverside Drive, Columbus, OH 43215      614-555-0166", "H")
        page.text(400, 740, 12, "GUEST FOLIO", "HB")
        page.text(400, 726, 9, f"Page {number} of 2", "H")
        page.rule(72, 716, 540, 716, 1.0)
        y = 696
        for label, value in [
            ("Guest", "Robin J. Hale, 17 Larkspur Lane, Columbus, OH 43215"),
            ("Room", "214 (two queen beds), 3 guests"),
            ("Arrival", "05/14/2024"),
            ("Departure", "06/04/2024 (expected)"),
            ("Folio to", "05/20/2024"),
        ]:
            page.text(72, y, 10, label, "HB")
            page.text(160, y, 10, value, "H")
            y -= 14
        page.rule(72, y + 4, 540, y + 4)
    y = 600
    first.text(72, y, 10, "Date", "HB")
    first.text(160, y, 10, "Description", "HB")
    first.text(500, y, 10, "Amount", "HB")
    first.rule(72, y - 5, 540, y - 5)
    y -= 20
    for day in range(14, 20):
        first.text(72, y, 10, f"05/{day}/2024", "H")
        first.text(160, y, 10, "Room 214, nightly rate, taxes included", "H")
        first.right(540, y, 10, "115.00", "H")
        y -= 16
    first.rule(460, y + 8, 540, y + 8)
    first.text(160, y - 4, 10, "Room charges, 6 nights", "HB")
    first.right(540, y - 4, 10, "690.00", "HB")
    first.text(72, 90, 8, "Continued on page 2: payments and balance.", "H")

    y = 600
    second.text(72, y, 10, "Date", "HB")
    second.text(160, y, 10, "Payment", "HB")
    second.text(500, y, 10, "Amount", "HB")
    second.rule(72, y - 5, 540, y - 5)
    y -= 20
    for date, what, amount in [
        ("05/15/2024", "Cash, from the insurance advance", "-500.00"),
        ("05/20/2024", "Card ending 4417", "-190.00"),
    ]:
        second.text(72, y, 10, date, "H")
        second.text(160, y, 10, what, "H")
        second.right(540, y, 10, amount, "H")
        y -= 16
    second.rule(460, y + 8, 540, y + 8)
    for label, amount in [("Charges to 05/20/2024", "690.00"), ("Payments", "-690.00"), ("Balance due", "0.00")]:
        y -= 16
        second.text(160, y, 10, label, "HB")
        second.right(540, y, 10, amount, "HB")
    y -= 50
    second.text(72, y, 9, "The stay goes on at the same rate; the next folio follows on 05/27/2024.", "H")
    y -= 40
    second.signature(76, y + 6, 3)
    second.rule(72, y, 252, y)
    second.text(72, y - 12, 9, "Guest signature", "H")
    return [first, second]


def run(command, **kwargs):
    subprocess.run(command, check=True, **kwargs)


def main():
    with tempfile.TemporaryDirectory() as work:
        # The agreement: scanned black and white at 600 dpi, the scanner's Group 4 TIFF.
        pdf = os.path.join(work, "agreement.pdf")
        write_pdf(repair_agreement(), pdf)
        run(["pdftoppm", "-r", "600", "-mono", "-singlefile", pdf, os.path.join(work, "agreement")])
        with open(os.path.join(work, "agreement.pbm"), "rb") as page, open(
            os.path.join(HERE, "repair-agreement.tif"), "wb"
        ) as tiff:
            run(["pamtotiff", "-g4", "-xresolution", "600", "-yresolution", "600"], stdin=page, stdout=tiff)

        # The folio: scanned in grey at 300 dpi, both pages in one LZW TIFF.
        pdf = os.path.join(work, "folio.pdf")
        write_pdf(folio(), pdf)
        run(["pdftoppm", "-r", "300", "-gray", pdf, os.path.join(work, "folio")])
        output = os.path.join(HERE, "riverside-inn-folio.tif")
        if os.path.exists(output):
            os.remove(output)
        for number in (1, 2):
            with open(os.path.join(work, f"folio-{number}.pgm"), "rb") as page:
                run(
                    ["pamtotiff", "-lzw", "-rowsperstrip", "256", "-xresolution", "300", "-yresolution", "300"]
                    + (["-append"] if number > 1 else [])
                    + ["-output", output],
                    stdin=page,
                )


if __name__ == "__main__":
    main()
