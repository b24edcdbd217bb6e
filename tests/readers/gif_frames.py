# Reads an animated GIF with Pillow and compares it with a PNG. Prints
# "frames N", "size W H", "palette R,G,B ..." and "png-palette R,G,B ..."
# (the first 16 colours of each),
# "delays D ..." (milliseconds) and "last-equals-png yes|no".
#   python3 gif_frames.py FILE.gif FILE.png
import sys

from PIL import Image

gif = Image.open(sys.argv[1])
png = Image.open(sys.argv[2])
print("frames", gif.n_frames)
print("size", *gif.size)
for name, image in (("palette", gif), ("png-palette", png)):
    colours = image.getpalette()[:48]
    print(name, *[",".join(map(str, colours[i:i + 3])) for i in range(0, len(colours), 3)])
delays = []
for index in range(gif.n_frames):
    gif.seek(index)
    delays.append(gif.info.get("duration", 0))
print("delays", *delays)
gif.seek(gif.n_frames - 1)
same = gif.convert("RGB").tobytes() == png.convert("RGB").tobytes()
print("last-equals-png", "yes" if same else "no")
