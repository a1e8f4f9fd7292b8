"""Helpers shared by the scene parts."""


def ui(name, anchor_min, anchor_max, pos, size, components=(), children=(), active=True,
       pivot=(0.5, 0.5)):
    return {
        "name": name,
        "active": active,
        "position": [pos[0], pos[1], 0],
        "components": [{"type": "UIRect", "anchorMin": list(anchor_min),
                        "anchorMax": list(anchor_max), "pivot": list(pivot),
                        "size": list(size)}] + list(components),
        "children": list(children),
    }



def button(name, sprite, pos, size, target, op, anchor=(0.5, 0.5), icon=None, label=None):
    children = []
    if icon:
        children.append(ui("Icon", (0.5, 0.5), (0.5, 0.5), (0, 6), (size[0] * 0.55, size[1] * 0.55),
                           [{"type": "Image", "sprite": icon}]))
    if label:
        children.append(ui("Label", (0, 0), (1, 1), (0, 6), (0, 0),
                           [{"type": "Text", "text": label, "font": "display", "size": 40,
                             "color": "#ffffff", "outline": 2, "align": "center"}]))
    return ui(name, anchor, anchor, pos, size,
              [{"type": "Image", "sprite": sprite},
               {"type": "Button", "target": target, "operation": op}], children)

