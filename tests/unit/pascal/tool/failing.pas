program failing;
begin
  WriteLn('before');
  WriteLn(StrToInt('seven'));
end.
