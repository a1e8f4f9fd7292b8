import sys
A = "/work/main/content/art/"
k = 1280 / 16.7 / 100
mode = sys.argv[1]
night = mode == "night"
sfx = "_night" if night else ""
L = []
def add(n, x, y, s=k): L.append("%s%s.svg %d %d %.4f" % (A, n, x, y, s))
add("sky/" + mode, 0, 0, 1280 / 1920)
if mode == "day": add("sky/sun", 930, 40)
for (n, x, y) in (("cloud_1", 80, 90), ("cloud_3", 520, 40), ("cloud_2", 1000, 200), ("cloud_4", 300, 250)):
    add("sky/" + n, x, y)
    if night: pass
add("sky/far_houses_" + ("night" if night else "day"), -200, 720 - 300 * k - 60)
x = -30
for (r, w, top) in (("a", 400, 470), ("c", 300, 520), ("b", 600, 450), ("a", 400, 500)):
    add("world/roof_%s%s" % (r, sfx), x, top)
    add("world/wall_%s%s" % (r, sfx), x, top + 300 * k)
    x += w * k + 40
add("hero/wing", 298, 318)
add("hero/char%02d" % int(sys.argv[2]), 300, 300)
add("hero/trail", 200, 330)
for (x, y) in ((450, 300), (500, 280), (550, 270), (600, 280)): add("world/burger", x, y)
add("world/burger_big", 720, 240)
add("world/jet_pickup", 880, 200)
add("hero/char%02d" % 35, 1040, 360)
add("hero/shield", 1040 - 30 * k, 360 - 30 * k)
add("hero/jetflame", 1040 - 60 * k, 360 + 50 * k)
add("ui/icon_pause", 1180, 20, 0.9)
add("ui/button_round", 20, 20, 0.8)
add("ui/icon_shield", 34, 30, 0.7)
open("/tmp/artgen/scene_%s.txt" % mode, "w").write("\n".join(L) + "\n")
