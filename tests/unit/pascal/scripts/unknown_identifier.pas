// A name that neither the script, the library nor the host knows fails when it runs, with its place.
program unknown_identifier;
begin
  WriteLn('before'); // expect: before
  if False then NotDeclared(1);
  WriteLn(Length('abc')); // expect: 3
  WriteLn(Missing + 1);
end.
// expect-error: 7:11 Unknown identifier 'Missing'
