/* A library that no loader finds by itself, and a program that needs it. */
int folivra_fixture_value(void) { return 7; }
