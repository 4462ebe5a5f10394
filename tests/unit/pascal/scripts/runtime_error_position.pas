// An unhandled runtime error reports the statement or call where it happened.
program runtime_error_position;

function Ratio(a, b: Integer): Integer;
begin
  Result := a div b;
end;

begin
  WriteLn(Ratio(6, 3)); // expect: 2
  WriteLn(Ratio(1, 0));
end.
// expect-error: 6:15 Division by zero
