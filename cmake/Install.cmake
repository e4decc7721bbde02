# Installation is completed once the public headers settle.
