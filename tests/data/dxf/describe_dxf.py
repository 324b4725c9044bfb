# Describes a DXF file as a real reader sees it, one fact per line, for the DXF writer's tests.
# Usage: /usr/bin/python3 describe_dxf.py FILE
#        /usr/bin/python3 describe_dxf.py --texts FILE   (code page, title and labels only)
import sys

import ezdxf

sys.stdout.reconfigure(encoding="utf-8")
if sys.argv[1] == "--texts":
    doc = ezdxf.readfile(sys.argv[2])
    print("codepage", doc.header.get("$DWGCODEPAGE"))
    print("title", doc.header.get("$LASTSAVEDBY"))
    for entity in doc.modelspace().query("TEXT"):
        print("text", entity.dxf.text)
    sys.exit(0)

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("version", doc.dxfversion)
print("insunits", doc.header.get("$INSUNITS"))
for error in auditor.errors:
    print("audit error:", error.message)
for entity in doc.modelspace():
    kind = entity.dxftype()
    if kind == "TEXT":
        x, y, _ = entity.dxf.insert
        print(f"TEXT {entity.dxf.layer} at {x:.6f} {y:.6f} height {entity.dxf.height:.6f}"
              f" halign {entity.dxf.halign} valign {entity.dxf.valign}: {entity.dxf.text}")
    elif kind == "POLYLINE":
        print(f"POLYLINE {entity.dxf.layer} closed {entity.is_closed} vertices {len(entity.vertices)}")
        for vertex in entity.vertices:
            x, y, z = vertex.dxf.location
            print(f"  {x:.6f} {y:.6f} {z:.6f}")
    else:
        print("other entity", kind)
