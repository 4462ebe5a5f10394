{ Runtime errors become exceptions a script can catch: integer and real division by zero, conversions. }
program lang_runtime_errors;
uses SysUtils;
var
  a, b: Integer;
  x, y: Double;
begin
  a := 10; b := 0;
  try
    WriteLn(a div b);
  except
    on E: EDivByZero do WriteLn('div: ', E.ClassName, ' ', E.Message);
  end;
  try
    WriteLn(a mod b);
  except
    on E: EIntError do WriteLn('mod: ', E.ClassName);
  end;
  x := 1; y := 0;
  try
    x := x / y;
    WriteLn(x);
  except
    on E: EMathError do WriteLn('real: ', E.ClassName);
  end;
  try
    a := StrToInt('12x');
  except
    on E: EConvertError do WriteLn('convert: ', E.ClassName);
  end;
  try
    x := StrToFloat('1.2.3');
  except
    on E: Exception do WriteLn('float: ', E.ClassName);
  end;
  WriteLn(StrToIntDef('12x', 5));
end.
