// Indexes outside a text or an array are errors, not reads of whatever lies there.
program range_errors;
var
  s: string;
  a: array[1..3] of Integer;
  d: array of Integer;
  i: Integer;
begin
  s := 'abc';
  i := 4;
  try
    WriteLn(s[i]);
  except
    on E: ERangeError do WriteLn('text: ', E.Message); // expect: text: Range check error
  end;
  i := 0;
  try
    a[i] := 1;
  except
    on E: ERangeError do WriteLn('static'); // expect: static
  end;
  SetLength(d, 2);
  try
    d[2] := 5;
  except
    on E: EIntError do WriteLn('dynamic ', E.ClassName); // expect: dynamic ERangeError
  end;
  d := nil;
  try
    WriteLn(d[0]);
  except
    on E: Exception do WriteLn('nil array'); // expect: nil array
  end;
end.
