object Form1: TForm1
  Left = -10
  Color = $00FF00
  Caption = 'a'#3585' b' +
    'c'
  Font.Style = [fsBold]
  OnClick = Button1Click
  object Panel1: TPanel [1]
  end
end
