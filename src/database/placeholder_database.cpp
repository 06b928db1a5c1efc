// Placeholder so the library links until its first real source lands.
