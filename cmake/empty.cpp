// The shared libraries are made of whole module archives; this unit only gives them a source.
