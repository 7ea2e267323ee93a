{
  "graph": {"root": "Quad"},
  "models": [
    {
      "name": "Quad",
      "vattrs": [
        {"name": "position", "type": 0, "usage": 0, "data": [[0, 0, 0], [64, 0, 0], [64, 64, 0], [0, 64, 0]]},
        {"name": "uv", "type": 1, "usage": 2, "data": [[0, 0], [1, 0], [1, 1], [0, 1]]}
      ],
      "strips": [
        {"shader": {"layers": [{"bitmap": "Sheet", "channel": "uv"}], "baseblend": ["ALPHA", "ONE-ALPHA"]},
         "tri3IA": [0, 1, 2, 0, 2, 3]}
      ],
      "rig": {
        "tree": [[0, 3, 1], [1, 5, 0]],
        "bindpose": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]],
        "clips": [{"name": "Nod", "rate": 30, "framenum": 2,
                   "channels": [{"identmask": 0, "animmask": 1, "transscale": 1, "basetrs": [0, 0, 0, 0, 0, 0, 1, 1, 1],
                                 "frames": [[0], [8]]}]}]
      }
    },
    {
      "name": "Strip",
      "vattrs": [
        {"name": "position", "type": 1, "usage": 0, "data": [[0, 0], [10, 0], [0, 10], [10, 10], [0, 20]]}
      ],
      "strips": [{"triStripIA": [0, 1, 2, 3, 4]}]
    }
  ]
}
