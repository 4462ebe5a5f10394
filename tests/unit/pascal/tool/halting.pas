program halting;
begin
  WriteLn('stopping');
  Halt(4);
  WriteLn('never');
end.
