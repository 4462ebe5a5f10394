program exceptions_conversions;
uses SysUtils, StrUtils, DateUtils, Math;

function SafeDivide(a, b: Integer): string;
begin
  try
    if b = 0 then
      raise Exception.Create('division by zero refused');
    Result := IntToStr(a div b);
  except
    on E: Exception do
      Result := 'error: ' + E.Message;
  end;
end;

var
  steps: string;
begin
  WriteLn(SafeDivide(10, 3));
  WriteLn(SafeDivide(1, 0));
  steps := '';
  try
    try
      steps := steps + 'a';
      StrToInt('x');
      steps := steps + 'b';
    finally
      steps := steps + 'c';
    end;
  except
    on E: EConvertError do
      steps := steps + 'd';
  end;
  WriteLn(steps);
end.
