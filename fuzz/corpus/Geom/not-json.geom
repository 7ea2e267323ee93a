{"models": [{"name": "Bad", 
