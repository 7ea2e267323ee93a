{"models": [{"name": "Bad", "vattrs": [{"name": "pos", "type": 7, "usage": 0, "data": [[0, 0, 0]]}],
  "strips": [{"tri3IA": [0, 0, 0]}], "rig": {"tree": [[0, 1, 2]]}, "skin": {"sets": [1], "idx": [0]}}]}
