/* Declares the fixture library's function; exits 0 only when it returns 7. */
int folivra_fixture_value(void);
int main(void) { return folivra_fixture_value() == 7 ? 0 : 1; }
