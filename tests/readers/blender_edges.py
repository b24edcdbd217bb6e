# Imports OBJ files with Blender's own importer (File > Import > Wavefront)
# and prints for each "EDGES OBJECT": the edges of the meshes it made and
# the name of the first object.
#   blender -b --factory-startup --python blender_edges.py -- FILE.obj...
import sys

import bpy

for path in sys.argv[sys.argv.index("--") + 1:]:
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.wm.obj_import(filepath=path)
    meshes = [o for o in bpy.context.scene.objects if o.type == "MESH"]
    edges = sum(len(o.data.edges) for o in meshes)
    name = meshes[0].name if meshes else "-"
    print(f"EDGES {edges} {name}", flush=True)
