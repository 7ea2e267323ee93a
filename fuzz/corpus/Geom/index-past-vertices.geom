{"models": [{"name": "Bad", "vattrs": [
  {"name": "pos", "type": 1, "usage": 0, "data": [[0, 0], [1, 0], [1, 1], [0, 1]]},
  {"name": "uv", "type": 1, "usage": 2, "data": [[0, 0], [1, 0], [1, 1]]}],
  "strips": [{"tri3IA": [0, 1, 2, 0, 2, 3]}], "rig": {"tree": [[0, 1, 2]]}}]}
