// Runaway recursion ends in EStackOverflow, which the script may handle.
program stack_overflow;
var
  depth: Integer;

procedure Down;
begin
  Inc(depth);
  Down;
end;

begin
  depth := 0;
  try
    Down;
  except
    on E: EStackOverflow do WriteLn(E.Message, ' ', depth > 1000); // expect: Stack overflow TRUE
  end;
end.
