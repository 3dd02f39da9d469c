"""Lists what ezdxf, a DXF library that shares no code with ours, reads from a DXF file.

Usage: ezdxf_listing.py FILE. One line per fact, fields separated by tabs, texts in UTF-8,
numbers as Python's repr: the header values that say how to read the file, the audit's errors,
the layers, and the entities of model space. Exit status 2 when ezdxf is missing.
"""
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is missing: scripts/setup.sh installs python3-ezdxf", file=sys.stderr)
    sys.exit(2)


def main(path):
    doc = ezdxf.readfile(path)
    out = []
    out.append(("version", doc.dxfversion))
    out.append(("encoding", doc.encoding))
    out.append(("insunits", doc.header.get("$INSUNITS", "")))
    auditor = doc.audit()
    out.append(("audit", len(auditor.errors)))
    for error in auditor.errors:
        out.append(("error", error.message))
    for layer in doc.layers:
        out.append(("layer", layer.dxf.name))
    for e in doc.modelspace():
        kind = e.dxftype()
        d = e.dxf
        if kind == "LINE":
            out.append((kind, d.layer, d.start.x, d.start.y, d.end.x, d.end.y))
        elif kind == "CIRCLE":
            out.append((kind, d.layer, d.center.x, d.center.y, d.radius))
        elif kind == "ARC":
            out.append((kind, d.layer, d.center.x, d.center.y, d.radius, d.start_angle,
                        d.end_angle))
        elif kind == "POINT":
            out.append((kind, d.layer, d.location.x, d.location.y))
        elif kind == "TEXT":
            align = d.align_point if d.hasattr("align_point") else d.insert
            out.append((kind, d.layer, d.text, d.halign, d.valign, d.insert.x, d.insert.y,
                        align.x, align.y, d.height, d.width, d.rotation))
        else:
            out.append((kind, d.layer))
    for fields in out:
        print("\t".join(str(f) if isinstance(f, str) else repr(f) for f in fields))


if __name__ == "__main__":
    main(sys.argv[1])
