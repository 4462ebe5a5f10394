{ Exceptions travelling through calls: finally blocks run innermost first, handlers further out see them. }
program lang_exception_propagation;
uses SysUtils;
type
  EDepth = class(Exception);

procedure Dive(level: Integer);
begin
  try
    if level = 0 then raise EDepth.Create('bottom reached');
    Dive(level - 1);
  finally
    WriteLn('leaving level ', level);
  end;
end;

function Checked(n: Integer): Integer;
begin
  if n < 0 then raise EDepth.CreateFmt('negative: %d', [n]);
  Result := n * 2;
end;

function SumChecked(const values: array of Integer): Integer;
var i: Integer;
begin
  Result := 0;
  for i := 0 to High(values) do
    try
      Result := Result + Checked(values[i]);
    except
      on E: EDepth do begin
        WriteLn('skipped: ', E.Message);
        Continue;
      end;
    end;
end;

begin
  try
    Dive(3);
  except
    on E: EDepth do WriteLn('caught: ', E.Message);
  end;
  WriteLn(SumChecked([1, -2, 3, -4, 5]));
  try
    try
      Checked(-1);
    except
      on E: Exception do begin
        E.Message := E.Message + ' (annotated)';
        raise;
      end;
    end;
  except
    on E: EDepth do WriteLn(E.Message, ' ', E.ClassName);
  end;
end.
