program format_errors;
uses SysUtils, StrUtils, DateUtils, Math;

procedure Try1(const Pattern: string; const Value: Integer);
begin
  try
    WriteLn(Format(Pattern, [Value]));
  except
    on E: EConvertError do
      WriteLn('refused: ', Pattern);
  end;
end;

begin
  Try1('%d', 1);
  Try1('%s', 2);
  Try1('%f', 3);
  Try1('%d %d', 4);
  try
    WriteLn(Format('%d', ['text']));
  except
    on E: Exception do
      WriteLn('refused text for %d');
  end;
end.
